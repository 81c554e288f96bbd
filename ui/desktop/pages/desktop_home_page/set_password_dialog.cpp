#include "desktop/pages/desktop_home_page/set_password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/view_elements/line_icons.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/custom_password/password_strength.h"
#include "common/widgets/custom_password/rule_chips.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

QString prompt(const TranslateText& translate, const QString& what) {
  return translate(QStringLiteral("Prompt")) + QStringLiteral(": ") + what;
}

// The dialog's fields and errors; the view is rebuilt from it on every change.
struct SetPasswordState {
  QString passwordError;
  QString confirmationError;
  bool canSubmit = false;
  bool busy = false;
};

}  // namespace

PasswordSubmitCheck checkPasswordSubmit(const QString& password, const QString& confirmation,
                                        const TranslateText& translate) {
  PasswordSubmitCheck check;
  const QString pass = password.trimmed();
  if (!pass.isEmpty()) {
    const QStringList failing = failingRuleNames(permanentPasswordRules(), pass, translate);
    if (!failing.isEmpty()) {
      check.passwordError = prompt(translate, failing.join(QStringLiteral(", ")));
      return check;
    }
  }
  if (confirmation.trimmed() != pass) {
    check.confirmationError = prompt(translate, translate(QStringLiteral("The confirmation is not identical.")));
    return check;
  }
  check.store = true;
  return check;
}

QCoro::Task<void> setPasswordDialog(WindowContext& context, std::function<void()> notEmptyCallback) {
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  std::shared_ptr<FFI> ffi = globalFFI(context);
  if (!ffi) co_return;
  QCoro::Task<QString> readLocal = core.mainGetCommon(QStringLiteral("local-permanent-password-set"));
  const bool setLocally = co_await std::move(readLocal) == QLatin1String("true");
  QCoro::Task<QString> readAny = core.mainGetCommon(QStringLiteral("permanent-password-set"));
  const bool presetInUse = co_await std::move(readAny) == QLatin1String("true") && !setLocally;
  const int maxLength = int(bridge::valueOrLog(core.mainMaxEncryptLen(), std::size_t(128)));
  OverlayDialogManager& dialogs = ffi->dialogManager();
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const QString tip = setLocally    ? translate(QStringLiteral("password-hidden-tip"))
                      : presetInUse ? translate(QStringLiteral("preset-password-in-use-tip"))
                                    : QString();
  auto state = std::make_shared<SetPasswordState>();
  bridge::MarovaneImpl* bridge = &core;
  const QIcon keyMark = lineIcon(LineIcon::key, context.theme().current().palette.color(QPalette::WindowText), 22);

  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The dialog kit's labelled fields; the names let a driver find them and their errors.
    auto field = [&](const QString& label, const QString& name) {
      auto* made = new DialogTextField({.title = translate(label), .obscureText = true, .maxLength = maxLength});
      made->lineEdit()->setObjectName(name);
      if (auto* error = made->findChild<QLabel*>(QStringLiteral("dialogTextFieldError"))) {
        error->setObjectName(name + QStringLiteral("Error"));
      }
      column->addWidget(made);
      return made;
    };
    DialogTextField* passwordField = field(QStringLiteral("Password"), QStringLiteral("password"));
    auto* strength = new PasswordStrengthIndicator(translate);
    column->addWidget(strength);
    DialogTextField* confirmationField = field(QStringLiteral("Confirmation"), QStringLiteral("confirmation"));
    QLineEdit* password = passwordField->lineEdit();
    QLineEdit* confirmation = confirmationField->lineEdit();
    if (!tip.isEmpty()) column->addWidget(dialog_parts::warningLine(tip, content));
    auto* chips = new RuleChips(permanentPasswordRules(), translate);
    column->addWidget(chips);
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {});
    QPointer<QLineEdit> pw(password), conf(confirmation);
    QPointer<DialogTextField> pwField(passwordField), confField(confirmationField);
    QPointer<QPushButton> okGuard(ok);
    QPointer<QWidget> contentGuard(content);
    auto showErrors = [=] {
      if (pwField) pwField->setErrorText(state->passwordError);
      if (confField) confField->setErrorText(state->confirmationError);
      if (okGuard) okGuard->setEnabled(state->canSubmit && !state->busy);
    };
    auto edited = [=] {
      state->canSubmit = (pw && !pw->text().trimmed().isEmpty()) || (conf && !conf->text().trimmed().isEmpty());
      showErrors();
    };
    QObject::connect(password, &QLineEdit::textChanged, content, [=](const QString& text) {
      strength->setPassword(text.trimmed());
      chips->setText(text.trimmed());
      state->passwordError.clear();
      edited();
    });
    QObject::connect(confirmation, &QLineEdit::textChanged, content, [=] {
      state->confirmationError.clear();
      edited();
    });
    // Stores a password ("" removes it); a refusal keeps the dialog open with the typed texts.
    auto store = [=](const QString& value) {
      state->busy = true;
      state->passwordError.clear();
      state->confirmationError.clear();
      showErrors();
      [](bridge::MarovaneImpl* core, QString value, std::shared_ptr<SetPasswordState> state, DialogClose<bool> close,
         std::function<void()> done, std::function<void()> refresh, TranslateText translate) -> QCoro::Task<void> {
        bool stored = false;
        try {
          stored = co_await core->mainSetPermanentPasswordWithResult(value);
        } catch (...) {
          stored = false;
        }
        state->busy = false;
        if (stored) {
          if (!value.isEmpty() && done) done();
          close(true);
          co_return;
        }
        state->passwordError = prompt(translate, translate(QStringLiteral("Failed")));
        refresh();
      }(bridge, value, state, close, notEmptyCallback, showErrors, translate);
    };
    auto submit = [=] {
      if (!state->canSubmit || state->busy || !pw || !conf) return;
      const PasswordSubmitCheck check = checkPasswordSubmit(pw->text(), conf->text(), translate);
      state->passwordError = check.passwordError;
      state->confirmationError = check.confirmationError;
      showErrors();
      if (check.store) store(pw->text().trimmed());
    };
    QObject::connect(ok, &QPushButton::clicked, content, submit);
    std::vector<QWidget*> actions{cancel};
    if (setLocally) {
      auto* remove = dialogButton(QStringLiteral("Remove"), translate, {.onPressed = [=] { store(QString()); }});
      remove->setStyleSheet(remove->styleSheet() + QStringLiteral("QPushButton{background:#E04F5F;color:white;}"));
      actions.push_back(remove);
    }
    actions.push_back(ok);
    showErrors();
    QWidget* title = dialog_parts::title(translate(QStringLiteral("Set Password")), {.icon = keyMark});
    auto* dialog = new CustomAlertDialog({.title = title,
                                          .content = content,
                                          .actions = actions,
                                          .maxContentWidth = 500,
                                          .onSubmit = submit,
                                          .onCancel = [close] { close(false); },
                                          .dark = dark});
    // Once shown: a hidden field takes no focus.
    QTimer::singleShot(0, password, [pw] {
      if (pw) pw->setFocus(Qt::OtherFocusReason);
    });
    return dialog;
  });
  (void)future;
}

}  // namespace marovane::ui
