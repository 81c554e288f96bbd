#include "desktop/pages/session_page/session_page_window_state.h"

#include <memory>

#include "common/options/option_helpers.h"
#include "common/options/wakelock.h"
#include "common/options/wakelock_manager.h"
#include "common/window_context/window_context.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

QString tagOf(SessionPageKind kind) {
  switch (kind) {
    case SessionPageKind::remoteDesktop:
      return QStringLiteral("remote_page");
    case SessionPageKind::viewCamera:
      return QStringLiteral("view_camera_page");
  }
  return {};
}

// What keeps the display awake, made on first use.
struct SessionPageWakelocks {
  std::unique_ptr<OptionHelpers> options;
  std::unique_ptr<Wakelock> wakelock;
  std::unique_ptr<WakelockManager> manager;
};

}  // namespace

bool SessionPageWindowState::takeCloseSessionOnDispose(const QString& peerId) {
  auto it = closeSessionOnDispose.find(peerId);
  if (it == closeSessionOnDispose.end()) return true;
  const bool close = it->second;
  closeSessionOnDispose.erase(it);
  return close;
}

SessionPageWindowState& sessionPageWindowState(WindowContext& context, SessionPageKind kind) {
  const QString tag = tagOf(kind);
  if (auto found = context.registry().find<SessionPageWindowState>(tag)) return *found;
  return context.registry().put(std::make_shared<SessionPageWindowState>(), tag);
}

WakelockManager& sessionPageWakelocks(WindowContext& context) {
  if (auto found = context.registry().find<SessionPageWakelocks>()) return *found->manager;
  auto made = std::make_shared<SessionPageWakelocks>();
  made->options = std::make_unique<OptionHelpers>(context.platformFFI().ffiBind());
  made->wakelock = makeDisplayWakelock();
  made->manager = std::make_unique<WakelockManager>(*made->options, *made->wakelock);
  return *context.registry().put(std::move(made)).manager;
}

}  // namespace marovane::ui
