#include "common/widgets/dialog/connection_login_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

using bridge::awaitOrLog;
using bridge::runLogged;

const QString kLoggingIn = QStringLiteral("Logging in...");
const QColor kFieldIconColour(0x6B, 0x7B, 0x76);

std::function<void()> closeTabOf(std::weak_ptr<SessionDialogHost> weak) {
  return [weak] {
    if (auto session = weak.lock()) session->closeTab();
  };
}

// What the one login prompt shows: the remote account's fields, the connection password's, or both.
struct ConnectSections {
  bool osAccount = false;
  bool password = false;
  QString osAccountDescTip;
  bool waitForAccept = false;
};

QCoro::Task<void> connectDialog(std::shared_ptr<SessionDialogHost> session, ConnectSections sections) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  bool remember = false;
  if (sections.password) {
    bridge::MarovaneImpl& core = session->bridge();
    session.reset();
    QCoro::Task<std::optional<bool>> reading =
        awaitOrLog(core.sessionGetRemember(sessionId), std::optional<bool>(), "session_get_remember");
    remember = (co_await std::move(reading)).value_or(false);
    session = weak.lock();
    if (!session) co_return;
  }
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const UiClock clock = session->context().clock();
  dialogs.dismissAll();
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<DialogTextField> osUsername;
    QPointer<PasswordWidget> osPassword;
    QPointer<PasswordWidget> password;
    QPointer<QLabel> error;
    QPointer<QCheckBox> rememberBox;
    if (sections.osAccount) {
      if (!sections.osAccountDescTip.isEmpty()) column->addWidget(dialog_parts::description(translate(sections.osAccountDescTip)));
      DialogTextFieldOptions name;
      name.title = translate(QStringLiteral("Username"));
      name.prefixIcon = field_icons::account(kFieldIconColour);
      osUsername = new DialogTextField(std::move(name));
      column->addWidget(osUsername);
      error = dialog_parts::errorLine();
      column->addWidget(error);
      // A new user name takes the complaint about the old one away.
      QObject::connect(osUsername->lineEdit(), &QLineEdit::textChanged, error, [error] {
        if (error && !error->text().isEmpty()) dialog_parts::setErrorLine(error, QString());
      });
      osPassword = new PasswordWidget(translate, clock);
      column->addWidget(osPassword);
    }
    if (sections.osAccount && sections.password) column->addSpacing(12);
    if (sections.password) {
      column->addWidget(dialog_parts::description(translate(QStringLiteral("verify_marovane_password_tip"))));
      password = new PasswordWidget(translate, clock, {.autofocus = !sections.osAccount});
      column->addWidget(password);
      rememberBox = dialog_parts::checkRow(translate(QStringLiteral("Remember password")), remember);
      column->addWidget(rememberBox);
    }
    auto ok = [=] {
      ConnectLoginFields fields;
      if (osUsername && osPassword) {
        fields.osUsername = osUsername->text();
        fields.osPassword = osPassword->text();
      }
      if (password) fields.password = password->text();
      const ConnectLoginSubmit submit = checkConnectLogin(fields);
      if (submit.outcome == ConnectLoginSubmit::Outcome::emptyUsername) {
        if (error) dialog_parts::setErrorLine(error, translate(QStringLiteral("Empty Username")));
        return;
      }
      if (submit.outcome == ConnectLoginSubmit::Outcome::emptyPassword) return;
      auto current = weak.lock();
      if (!current) return;
      current->login(submit.osUsername, submit.osPassword, sessionId, submit.password,
                     rememberBox != nullptr && rememberBox->isChecked());
      close(true);
      if (sections.waitForAccept) {
        showWaitAcceptDialog(current, QStringLiteral("wait-remote-accept-nook"), QStringLiteral("Prompt"),
                             QStringLiteral("Please wait for the remote side to accept your session request..."));
      } else {
        current->dialogManager().showLoading(kLoggingIn, closeTabOf(weak));
      }
    };
    auto cancel = [close, weak] {
      close(false);
      closeTabOf(weak)();
    };
    return new CustomAlertDialog(
        {.title = dialog_parts::title(translate(QStringLiteral("Password Required")), field_icons::lock(kFieldIconColour), true),
         .content = content,
         .actions = std::vector<QWidget*>{dialog_parts::cancelButton(translate, cancel), dialog_parts::okButton(translate, ok)},
         .maxContentWidth = 500,
         .onSubmit = ok,
         .onCancel = cancel,
         .dark = dark});
  });
  (void)shown;
}

QWidget* messageBody(SessionDialogHost& session, const QString& type, const QString& title, const QString& text) {
  OverlayDialogManager& dialogs = session.dialogManager();
  return msgboxContent(type, title, text, dialogs.services().translate, msgBoxEnvFor(session.context(), dialogs).openUrl);
}

}  // namespace

ConnectLoginSubmit checkConnectLogin(const ConnectLoginFields& fields) {
  ConnectLoginSubmit submit;
  submit.osUsername = fields.osUsername.value_or(QString()).trimmed();
  submit.osPassword = fields.osPassword.value_or(QString()).trimmed();
  submit.password = fields.password.value_or(QString()).trimmed();
  if (fields.osUsername && submit.osUsername.isEmpty()) {
    submit.outcome = ConnectLoginSubmit::Outcome::emptyUsername;
  } else if (fields.password && submit.password.isEmpty()) {
    submit.outcome = ConnectLoginSubmit::Outcome::emptyPassword;
  }
  return submit;
}

QCoro::Task<void> enterPasswordDialog(std::shared_ptr<SessionDialogHost> session) {
  ConnectSections sections;
  sections.password = true;
  co_await connectDialog(std::move(session), std::move(sections));
}

QCoro::Task<void> enterUserLoginDialog(std::shared_ptr<SessionDialogHost> session, bool waitForAccept) {
  ConnectSections sections;
  sections.osAccount = true;
  sections.osAccountDescTip = QStringLiteral("terminal-admin-login-tip");
  sections.waitForAccept = waitForAccept;
  co_await connectDialog(std::move(session), std::move(sections));
}

QCoro::Task<void> enterUserLoginAndPasswordDialog(std::shared_ptr<SessionDialogHost> session) {
  ConnectSections sections;
  sections.osAccount = true;
  sections.password = true;
  sections.osAccountDescTip = QStringLiteral("terminal-admin-login-tip");
  co_await connectDialog(std::move(session), std::move(sections));
}

void enter2FaDialog(std::shared_ptr<SessionDialogHost> session) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const UiClock clock = session->context().clock();
  dialogs.dismissAll();
  const bool trustOffered = bridge::valueOrLog(session->bridge().sessionGetEnableTrustedDevices(sessionId), false);
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto okButton = std::make_shared<QPointer<QPushButton>>();
    auto codeField = std::make_shared<QPointer<Dialog2FaField>>();
    auto* code = new Dialog2FaField(translate, clock,
                                    {.onChanged =
                                         [okButton, codeField] {
                                           if (*okButton && *codeField) (*okButton)->setEnabled((*codeField)->isReady());
                                         },
                                     .title = translate(QStringLiteral("Verification code"))});
    *codeField = code;
    column->addWidget(code);
    QPointer<QCheckBox> trust;
    if (trustOffered) {
      trust = dialog_parts::checkRow(translate(QStringLiteral("Trust this device")), false);
      column->addWidget(trust);
    }
    // Enter sends what was typed, complete or not; only the button waits for a whole code.
    auto submit = [=] {
      auto current = weak.lock();
      if (!current || !*codeField) return;
      current->send2FA(sessionId, (*codeField)->text().trimmed(), trust != nullptr && trust->isChecked());
      close(true);
      current->dialogManager().showLoading(kLoggingIn, closeTabOf(weak));
    };
    auto cancel = [close, weak] {
      close(false);
      closeTabOf(weak)();
    };
    auto* ok = dialog_parts::okButton(translate, submit, false);
    ok->setEnabled(false);
    *okButton = ok;
    auto* cancelButton = dialog_parts::cancelButton(translate, cancel, false);
    return new CustomAlertDialog({.title = dialog_parts::title(translate(QStringLiteral("enter-2fa-title"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{cancelButton, ok},
                                  .maxContentWidth = 500,
                                  .onSubmit = submit,
                                  .onCancel = cancel,
                                  .dark = dark});
  });
  (void)shown;
}

void wrongPasswordDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                         const QString& text) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.dismissAll();
  QWidget* body = messageBody(*session, type, title, text);
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    // The password prompt dismisses this dialog itself.
    auto retry = [weak] {
      if (auto current = weak.lock()) runLogged(enterPasswordDialog(current), "enterPasswordDialog");
    };
    auto cancel = [close, weak] {
      close(false);
      closeTabOf(weak)();
    };
    return new CustomAlertDialog(
        {.content = body,
         .actions = std::vector<QWidget*>{dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true}),
                                          dialogButton(QStringLiteral("Retry"), translate, {.onPressed = retry})},
         .maxContentWidth = 500,
         .onSubmit = retry,
         .onCancel = cancel,
         .dark = dark});
  });
  (void)shown;
}

void showWaitAcceptDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                          const QString& text) {
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.dismissAll();
  QWidget* body = messageBody(*session, type, title, text);
  // Closing the tab takes the notice with it.
  const auto cancel = closeTabOf(session);
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool>, QWidget*) -> QWidget* {
    return new CustomAlertDialog(
        {.content = body,
         .actions = std::vector<QWidget*>{dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true})},
         .maxContentWidth = 500,
         .onCancel = cancel,
         .dark = dark});
  });
  (void)shown;
}

}  // namespace marovane::ui
