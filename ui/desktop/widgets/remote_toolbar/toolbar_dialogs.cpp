#include "desktop/widgets/remote_toolbar/toolbar_dialogs.h"

#include <map>

#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_dialog_seam.h"

namespace marovane::ui {

namespace {

// The close actions of the dialogs open now, by session id text and type.
struct PendingCloses {
  std::map<std::pair<QString, QString>, std::function<void()>> byDialog;
};

PendingCloses& pendingCloses(WindowContext& context) {
  if (auto found = context.registry().find<PendingCloses>()) return *found;
  return context.registry().put(std::make_shared<PendingCloses>());
}

}  // namespace

void openToolbarDialog(FFI& ffi, const QString& type, SessionEvent args, std::function<void()> onClosed) {
  const auto& byType = sessionDialogSeam().byType;
  auto it = byType.find(type);
  if (it == byType.end() || !it->second) {
    vqx::log::get("App::remote_toolbar")->debug("No dialog installed for {}", type.toStdString());
    if (onClosed) onClosed();
    return;
  }
  const QString sessionText = ffi.sessionId().toString(QUuid::WithoutBraces);
  if (onClosed) pendingCloses(ffi.context()).byDialog[{sessionText, type}] = std::move(onClosed);
  args["name"] = "toolbar_dialog";
  args["type"] = type.toStdString();
  it->second(ffi, args, ffi.sessionId());
}

void toolbarDialogClosed(FFI& ffi, const QString& type) {
  auto& closes = pendingCloses(ffi.context()).byDialog;
  auto it = closes.find({ffi.sessionId().toString(QUuid::WithoutBraces), type});
  if (it == closes.end()) return;
  auto action = std::move(it->second);
  closes.erase(it);
  if (action) action();
}

}  // namespace marovane::ui

namespace marovane::ui {

void showToolbarToast(FFI& ffi, const QString& text) {
  auto& dialogs = ffi.dialogManager();
  showToast(dialogs.overlay(), dialogs.services().translate(text), ffi.context().clock());
}

}  // namespace marovane::ui
