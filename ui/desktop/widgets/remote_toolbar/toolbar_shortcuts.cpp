#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"

#include <QWidget>
#include <map>

#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The group refresher of every action id, by session id text.
struct ShortcutRefreshers {
  std::map<QString, std::map<QString, std::function<void()>>> bySession;
};

ShortcutRefreshers& refreshers(WindowContext& context) {
  if (auto found = context.registry().find<ShortcutRefreshers>()) return *found;
  return context.registry().put(std::make_shared<ShortcutRefreshers>());
}

QString sessionText(const FFI& ffi) { return ffi.sessionId().toString(QUuid::WithoutBraces); }

}  // namespace

void registerShortcut(FFI& ffi, const QString& actionId, std::function<void()> handler) {
  if (ffi.closed || !handler) return;
  WindowContext* context = &ffi.context();
  ffi.shortcutModel().registerAction(actionId, [context, key = sessionText(ffi), actionId, handler] {
    handler();
    auto& bySession = refreshers(*context).bySession;
    auto session = bySession.find(key);
    if (session == bySession.end()) return;
    auto refresher = session->second.find(actionId);
    if (refresher != session->second.end() && refresher->second) {
      auto run = refresher->second;  // the rebuild replaces this very handler
      run();
    }
  });
}

void unregisterShortcut(ShortcutModel& shortcuts, const QString& actionId) { shortcuts.registerAction(actionId, {}); }

void registerToolbarShortcuts(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi) {
  const std::weak_ptr<FFI> session = ffi;
  const auto guarded = [page, session](std::function<void(const std::shared_ptr<FFI>&)> build) {
    return [page, session, build] {
      auto f = session.lock();
      if (!f) return;
      if (!page || f->closed) {
        f->shortcutModel().clear();
        return;
      }
      build(f);
    };
  };
  auto& mine = refreshers(ffi->context()).bySession[sessionText(*ffi)];
  const auto controls = guarded([page, peerId](const std::shared_ptr<FFI>& f) { toolbarControls(page, peerId, f); });
  for (const QString& id : toolbarControlActionIds()) mine[id] = controls;
  const auto toggles = guarded([](const std::shared_ptr<FFI>& f) { toolbarKeyboardToggles(f); });
  for (const QString& id : toolbarKeyboardToggleActionIds()) mine[id] = toggles;
  toolbarKeyboardToggles(ffi);
}

}  // namespace marovane::ui
