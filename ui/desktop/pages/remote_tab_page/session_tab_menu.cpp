#include "desktop/pages/remote_tab_page/session_tab_menu.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/translate/translate.h"
#include "common/view_elements/fingerprint.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "desktop/widgets/menu/context_menu.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_text_style.h"
#include "desktop/widgets/remote_toolbar/remote_menu_entry.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_info/peer_info.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

constexpr double kDividerHeight = 12;
const QMargins kEntryPadding(8, 0, 5, 0);

std::shared_ptr<MenuEntryButton> button(MenuEntryButton::BuildLabel label, std::function<void()> action,
                                        bool closesOnClick) {
  auto entry = std::make_shared<MenuEntryButton>(std::move(label), std::move(action));
  entry->padding = kEntryPadding;
  entry->dismissOnClicked = closesOnClick;
  return entry;
}

MenuEntryButton::BuildLabel textLabel(const QString& text) {
  return [text](const MenuTextStyle& style) -> QWidget* {
    auto* label = new QLabel(text);
    applyTextStyle(label, style);
    return label;
  };
}

QCoro::Task<void> moveTab(WindowContext* context, QString peerId, QString sessionId, bool camera,
                          std::function<void()> cancel) {
  MoveTabRequest request;
  request.windowId = context->currentWindowId().value_or(0);
  request.peerId = peerId;
  request.sessionId = sessionId;
  request.type = camera ? WindowType::ViewCamera : WindowType::RemoteDesktop;
  try {
    co_await window_methods::MoveTabToNewWindow::send(context->multiWindowPlugin(), request.windowId, 0, request);
  } catch (const std::exception& error) {
    // The tab stays, and so does the menu.
    vqx::log::get("App::tab_menu")->warn("Failed to move the tab to a new window: {}", error.what());
    co_return;
  }
  if (cancel) cancel();
}

QCoro::Task<void> closeTab(QString key, QPointer<DesktopTabController> controller, std::function<void()> cancel) {
  if (!controller) co_return;
  QCoro::Task<bool> note = desktopTryShowTabAuditDialogCloseCancelled(key, *controller);
  const bool cancelled = co_await std::move(note);
  if (cancelled || !controller) co_return;
  controller->closeBy(key);
  if (cancel) cancel();
}

}  // namespace

SessionTabMenuTarget sessionTabMenuTarget(DesktopTabController& controller, const QString& peerId) {
  QWidget* page = controller.widget(peerId);
  if (auto* remote = qobject_cast<RemotePage*>(page)) return {remote->ffi(), &remote->toolbarState(), false};
  if (auto* camera = qobject_cast<ViewCameraPage*>(page)) return {camera->ffi(), &camera->toolbarState(), true};
  return {};
}

MenuEntries sessionTabMenuEntries(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                                  const SessionTabMenuTarget& target, std::function<void()> cancel) {
  MenuEntries entries;
  const auto& ffi = target.ffi;
  if (!ffi) return entries;
  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  const std::weak_ptr<FFI> weak = ffi;
  const bridge::SessionId sessionId = ffi->sessionId();
  QPointer<ToolbarState> toolbar(target.toolbarState);

  // 1. The toolbar entry; its label follows the hidden state while the menu is open.
  entries.push_back(button(
      [toolbar, translate](const MenuTextStyle& style) -> QWidget* {
        auto* label = new QLabel;
        applyTextStyle(label, style);
        auto text = [translate](bool hidden) {
          return translate(hidden ? QStringLiteral("Show Toolbar") : QStringLiteral("Hide Toolbar"));
        };
        label->setText(text(toolbar && toolbar->hide()));
        if (toolbar)
          QObject::connect(toolbar.data(), &ToolbarState::hideChanged, label,
                           [label, text](bool hidden) { label->setText(text(hidden)); });
        return label;
      },
      [toolbar, sessionId, cancel] {
        if (toolbar) bridge::runLogged(toolbar->switchHide(sessionId), "toolbar switchHide");
        if (cancel) cancel();
      },
      false));

  // 2. Moving the tab.
  if (controller.length() > 1) {
    entries.push_back(button(
        textLabel(translate(QStringLiteral("Move tab to new window"))),
        [context = &context, peerId, sessionId, camera = target.camera, cancel] {
          moveTab(context, peerId, sessionId.toString(), camera, cancel);
        },
        false));
  }

  if (!target.camera) {
    const PeerInfo& pi = ffi->ffiModel().pi();
    const auto& model = ffi->ffiModel();
    // 3. Restarting the peer.
    static const QStringList restartable{QStringLiteral("Linux"), QStringLiteral("Windows"), QStringLiteral("Mac OS")};
    if (model.permission(QStringLiteral("restart")) && restartable.contains(pi.platform)) {
      entries.push_back(button(
          textLabel(translate(QStringLiteral("Restart remote device"))),
          [weak, peerId] {
            if (auto f = weak.lock()) showRestartRemoteDevice(f->ffiModel().pi(), peerId, f);
          },
          true));
    }
    // 4, 5. The key entries.
    if (model.permission(QStringLiteral("keyboard")) && !model.viewOnly()) {
      entries.push_back(remote_menu_entry::insertLock(ffi->bridge(), sessionId, translate, cancel));
      if (pi.platform == QStringLiteral("Linux") || pi.sasEnabled)
        entries.push_back(remote_menu_entry::insertCtrlAltDel(ffi->bridge(), sessionId, translate, cancel));
    }
  }

  // 6. The divider.
  entries.push_back(std::make_shared<MenuEntryDivider>());

  // 7. The fingerprint.
  entries.push_back(button(
      textLabel(translate(QStringLiteral("Copy Fingerprint"))),
      [context = &context, peerId, translate] {
        auto* state = findIfPresent<FingerprintState>(context->registry(), peerId);
        FingerprintEnv env;
        env.clock = context->clock();
        env.translate = [translate](const QString& text) { return translate(text); };
        env.toastOverlay = QApplication::activeWindow();
        onCopyFingerprint(state ? state->value() : QString(), env);
      },
      true));

  // 8. Closing the tab, unless the end-of-connection note was cancelled.
  entries.push_back(button(
      textLabel(translate(QStringLiteral("Close"))),
      [peerId, controller = QPointer<DesktopTabController>(&controller), cancel] {
        closeTab(peerId, controller, cancel);
      },
      false));
  return entries;
}

QWidget* showSessionTabMenu(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                            QPoint globalPos) {
  return showSessionTabMenu(context, controller, peerId, sessionTabMenuTarget(controller, peerId), globalPos);
}

QWidget* showSessionTabMenu(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                            const SessionTabMenuTarget& target, QPoint globalPos) {
  if (!target.ffi) return nullptr;
  QWidget* page = controller.widget(peerId);
  QWidget* top = page ? page->window() : QApplication::activeWindow();
  return showContextMenu(top, globalPos, context.clock(), kDividerHeight, [&](std::function<void()> cancel) {
    return sessionTabMenuEntries(context, controller, peerId, target, std::move(cancel));
  });
}

}  // namespace marovane::ui
