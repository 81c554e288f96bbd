#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"

#include <QWidget>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_codec.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_display_toggles.h"
#include "desktop/widgets/remote_toolbar/toolbar_image_quality.h"
#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"
#include "desktop/widgets/remote_toolbar/toolbar_privacy_mode.h"
#include "desktop/widgets/remote_toolbar/toolbar_view_style.h"
#include "generated_bridge/bridge_result.h"
#include "models/session_model/ffi.h"
#include "models/shortcut_model/shortcut_model.h"

namespace marovane::ui {

void registerShortcut(FFI& ffi, const QString& actionId, std::function<void()> handler) {
  if (ffi.closed || !handler) return;
  ffi.shortcutModel().registerAction(actionId, std::move(handler));
}

void unregisterShortcut(ShortcutModel& shortcuts, const QString& actionId) { shortcuts.unregister(actionId); }

ShortcutModel& shortcutsOf(FFI& ffi) { return ffi.shortcutModel(); }

const std::vector<TToggleMenu>& registerToggleMenuShortcuts(FFI& ffi, const std::vector<TToggleMenu>& toggles,
                                                           const QStringList& groupIds) {
  for (const QString& id : groupIds) unregisterShortcut(ffi.shortcutModel(), id);
  for (const auto& toggle : toggles) {
    if (!toggle.actionId) continue;
    if (!toggle.onChanged) {
      unregisterShortcut(ffi.shortcutModel(), *toggle.actionId);
      continue;
    }
    registerShortcut(ffi, *toggle.actionId, [onChanged = toggle.onChanged, next = !toggle.value] { onChanged(next); });
  }
  return toggles;
}

void registerToolbarShortcuts(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi) {
  const std::weak_ptr<FFI> session = ffi;
  using Build = std::function<QCoro::Task<void>(std::shared_ptr<FFI>)>;
  // A group's refresher rebuilds it only while the page is there and the session open.
  const auto guarded = [page, session](Build build) {
    return [page, session, build]() -> QCoro::Task<void> {
      auto f = session.lock();
      if (!f) co_return;
      if (!page || f->closed) {
        f->shortcutModel().clear();
        co_return;
      }
      co_await build(std::move(f));
    };
  };
  const auto sync = [](std::function<void(const std::shared_ptr<FFI>&)> build) -> Build {
    return [build](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
      build(f);
      co_return;
    };
  };
  ShortcutModel& shortcuts = ffi->shortcutModel();
  auto ids = [](const QStringList& list) { return std::vector<QString>(list.begin(), list.end()); };
  shortcuts.registerRefresher(
      ids(toolbarControlActionIds()),
      guarded(sync([page, peerId](const std::shared_ptr<FFI>& f) { toolbarControls(page, peerId, f); })));
  shortcuts.registerRefresher(ids(toolbarKeyboardToggleActionIds()),
                              guarded(sync([](const std::shared_ptr<FFI>& f) { toolbarKeyboardToggles(f); })));
  shortcuts.registerRefresher(ids(toolbarCursorActionIds()),
                              guarded([peerId](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                                co_await toolbarCursor(peerId, f);
                              }));
  shortcuts.registerRefresher(ids(toolbarDisplayToggleActionIds()),
                              guarded([peerId](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                                co_await toolbarDisplayToggle(peerId, f);
                              }));
  shortcuts.registerRefresher(ids(toolbarViewStyleActionIds()),
                              guarded([](std::shared_ptr<FFI> f) -> QCoro::Task<void> { co_await toolbarViewStyle(f); }));
  shortcuts.registerRefresher(ids(toolbarImageQualityActionIds()),
                              guarded([peerId](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                                co_await toolbarImageQuality(peerId, f);
                              }));
  shortcuts.registerRefresher(ids(toolbarCodecActionIds()),
                              guarded([](std::shared_ptr<FFI> f) -> QCoro::Task<void> { co_await toolbarCodec(f); }));

  toolbarKeyboardToggles(ffi);
  bridge::runLogged(toolbarCursor(peerId, ffi), "toolbar cursor toggles");
  bridge::runLogged(toolbarDisplayToggle(peerId, ffi), "toolbar display toggles");
  bridge::runLogged(toolbarViewStyle(ffi), "toolbar view style");
  bridge::runLogged(toolbarImageQuality(peerId, ffi), "toolbar image quality");
  bridge::runLogged(toolbarCodec(ffi), "toolbar codec");
  const auto* privacy = findIfPresent<PrivacyModeState>(ffi->context().registry(), peerId);
  toolbarPrivacyMode(privacy ? privacy->value() : QString(), ffi, peerId);
}

}  // namespace marovane::ui
