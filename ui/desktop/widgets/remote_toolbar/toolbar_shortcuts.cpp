#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"

#include <QWidget>

#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"
#include "models/session_model/ffi.h"
#include "models/shortcut_model/shortcut_model.h"

namespace marovane::ui {

void registerShortcut(FFI& ffi, const QString& actionId, std::function<void()> handler) {
  if (ffi.closed || !handler) return;
  ffi.shortcutModel().registerAction(actionId, std::move(handler));
}

void unregisterShortcut(ShortcutModel& shortcuts, const QString& actionId) { shortcuts.unregister(actionId); }

void registerToolbarShortcuts(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi) {
  const std::weak_ptr<FFI> session = ffi;
  // A group's refresher rebuilds it only while the page is there and the session open.
  const auto guarded = [page, session](std::function<void(const std::shared_ptr<FFI>&)> build) {
    return [page, session, build]() -> QCoro::Task<void> {
      auto f = session.lock();
      if (!f) co_return;
      if (!page || f->closed) {
        f->shortcutModel().clear();
        co_return;
      }
      build(f);
    };
  };
  ShortcutModel& shortcuts = ffi->shortcutModel();
  auto ids = [](const QStringList& list) { return std::vector<QString>(list.begin(), list.end()); };
  shortcuts.registerRefresher(
      ids(toolbarControlActionIds()),
      guarded([page, peerId](const std::shared_ptr<FFI>& f) { toolbarControls(page, peerId, f); }));
  shortcuts.registerRefresher(ids(toolbarKeyboardToggleActionIds()),
                              guarded([](const std::shared_ptr<FFI>& f) { toolbarKeyboardToggles(f); }));
  toolbarKeyboardToggles(ffi);
}

}  // namespace marovane::ui
