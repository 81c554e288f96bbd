#include "desktop/widgets/remote_toolbar/wayland_keyboard_consent.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/view_elements/powered_by.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/remote_toolbar/toolbar_dialogs.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

// The page below the product's web site that explains the missing keyboard input.
constexpr char kExplainerPath[] = "/docs/wayland-keyboard-input";

struct ConsentState {
  bool busy = false;
  bool remember = false;
  bool closed = false;
  std::function<void()> close;
  std::function<void(bool)> setBusy;
};

QCoro::Task<void> enableAndContinue(std::shared_ptr<ConsentState> state, std::weak_ptr<FFI> session, QString sessionId,
                                    QString peerId, std::function<QCoro::Task<void>()> continuation) {
  if (state->busy || state->closed) co_return;
  state->busy = true;
  state->setBusy(true);
  try {
    co_await continuation();
  } catch (const std::exception& error) {
    vqx::log::get("App::remote_toolbar")->debug("Failed to enable Wayland keyboard input consent: {}", error.what());
    state->busy = false;
    if (!state->closed) state->setBusy(false);
    co_return;
  }
  auto ffi = session.lock();
  if (!ffi) co_return;
  toolbarWindowState(ffi->context()).softKeyboardGate[sessionId] = true;
  bool persisted = true;
  if (state->remember) {
    OptionHelpers options(ffi->bridge());
    try {
      co_await ffi->bridge().mainSetPeerOption(peerId, QStringLiteral("allow-wayland-keyboard"),
                                               options.bool2option(QStringLiteral("allow-wayland-keyboard"), true));
    } catch (const std::exception& error) {
      persisted = false;
      vqx::log::get("App::remote_toolbar")->debug("Failed to persist Wayland keyboard input consent: {}", error.what());
    }
    ffi = session.lock();
    if (!ffi) co_return;
  }
  setWaylandKeyboardPromptSuppressedForConnection(ffi->context(), sessionId);
  if (!state->closed) {
    state->closed = true;
    state->close();
  }
  if (state->remember && !persisted) showToolbarToast(*ffi, QStringLiteral("Failed"));
}

}  // namespace

bool openWaylandKeyboardIssueUrl() { return QDesktopServices::openUrl(QUrl(kProductWebPage + QLatin1String(kExplainerPath))); }

void showWaylandKeyboardInputWarningDialog(const QString& sessionId, const std::shared_ptr<FFI>& ffi,
                                           const QString& peerId, std::function<QCoro::Task<void>()> continuation) {
  auto state = std::make_shared<ConsentState>();
  auto& dialogs = ffi->dialogManager();
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const std::weak_ptr<FFI> session = ffi;
  auto future = dialogs.show<bool>(
      [=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
        state->close = [close] { close(std::nullopt); };
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(msgboxContent(QString(), QStringLiteral("wayland-keyboard-input-disabled-tip"),
                                        QStringLiteral("wayland-keyboard-input-consent-tip"), translate, {}));
        layout->addSpacing(6);
        auto* why = new QPushButton(translate(QStringLiteral("Why this happens")));
        why->setFlat(true);
        why->setObjectName(QStringLiteral("waylandWhy"));
        QObject::connect(why, &QPushButton::clicked, why, [] {
          if (!openWaylandKeyboardIssueUrl()) vqx::log::get("App::remote_toolbar")->debug("Failed to open Wayland keyboard issue URL");
        });
        layout->addWidget(why);
        auto* remember = new QCheckBox(translate(QStringLiteral("remember-wayland-keyboard-choice-tip")));
        remember->setObjectName(QStringLiteral("waylandRemember"));
        QObject::connect(remember, &QCheckBox::toggled, remember, [state](bool on) {
          if (!state->closed && on) state->remember = true;
        });
        layout->addWidget(remember);
        const auto doCancel = [state] {
          if (state->busy || state->closed) return;
          state->closed = true;
          state->close();
        };
        const auto doOk = [=] { enableAndContinue(state, session, sessionId, peerId, continuation); };
        auto* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = doCancel, .isOutline = true});
        auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = doOk});
        QPointer<QPushButton> okGuard(ok), cancelGuard(cancel), whyGuard(why);
        QPointer<QCheckBox> rememberGuard(remember);
        state->setBusy = [=](bool busy) {
          for (QWidget* w : {static_cast<QWidget*>(okGuard), static_cast<QWidget*>(cancelGuard),
                             static_cast<QWidget*>(whyGuard), static_cast<QWidget*>(rememberGuard)})
            if (w) w->setEnabled(!busy);
        };
        return new CustomAlertDialog({.content = content,
                                      .actions = std::vector<QWidget*>{cancel, ok},
                                      .maxContentWidth = 500,
                                      .onSubmit = doOk,
                                      .onCancel = doCancel,
                                      .dark = dark});
      },
      {.tag = QStringLiteral("wayland-keyboard-consent-") + sessionId});
  [](DialogFuture<bool> done, std::shared_ptr<ConsentState> consent) -> QCoro::Task<void> {
    try {
      co_await done;
    } catch (...) {
      vqx::log::get("App::remote_toolbar")->debug("Wayland keyboard consent dialog could not be shown");
    }
    consent->closed = true;
  }(future, state);
}

}  // namespace marovane::ui
