#include "common/widgets/login/verification_code_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

namespace {

// The state of one open verification dialog; the view shows it and its sending outlives the
// view when the dialog closes meanwhile.
struct VerificationState {
  LoginServices services;
  std::optional<UserPayload> user;
  std::optional<QString> secret;
  bool isEmailCode = true;
  DialogClose<bool> close;
  bool inProgress = false;
  std::optional<QString> error;
  // The view's: reads the code, shows the state again.
  std::function<QString()> code;
  std::function<bool()> complete;
  std::function<void()> refresh;
};

QCoro::Task<void> onVerify(std::shared_ptr<VerificationState> state) {
  if (state->inProgress || !state->complete()) co_return;
  state->inProgress = true;
  state->refresh();
  const QString code = state->code();
  LoginRequest request;
  if (state->user) request.username = state->user->name;
  request.id = co_await bridge::awaitOrLog(state->services.bridge.mainGetMyId(), QString(), "main_get_my_id");
  request.uuid = co_await bridge::awaitOrLog(state->services.bridge.mainGetUuid(), QString(), "main_get_uuid");
  request.type = LoginRequest::kCodeLogin;
  request.verificationCode = code;
  if (!state->isEmailCode) request.tfaCode = code;
  request.secret = state->secret;
  const AccountResult<LoginResponse> reply = co_await state->services.user.login(request);
  if (reply) {
    if (reply->type == QLatin1String(LoginResponse::kAccessToken)) {
      if (reply->accessToken) {
        co_await bridge::awaitOrLog(
            state->services.bridge.mainSetLocalOption(optionKey(keys::kAccessToken), *reply->accessToken),
            "main_set_local_option");
        state->close(true);
      }
    } else {
      state->error = QStringLiteral("Failed, bad response from server");
    }
  } else if (const RequestException* refused = reply.error().request()) {
    state->error = state->services.translate(refused->error);
  } else {
    state->error = QStringLiteral("Unknown Error: ") + reply.error().toString();
  }
  state->inProgress = false;
  state->refresh();
}

QWidget* buildView(const std::shared_ptr<VerificationState>& state) {
  const TranslateText& translate = state->services.translate;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (state->isEmailCode && state->user) {
    DialogTextFieldOptions email;
    email.title = QStringLiteral("Email");
    email.prefixIcon = field_icons::email(QColor(0x6B, 0x7B, 0x76));
    auto* field = new DialogTextField(std::move(email));
    field->lineEdit()->setText(state->user->email);
    field->lineEdit()->setReadOnly(true);
    field->lineEdit()->setFocusPolicy(Qt::NoFocus);
    column->addWidget(field);
  }
  auto onChanged = [weak = std::weak_ptr<VerificationState>(state)] {
    if (auto s = weak.lock()) {
      s->error.reset();
      s->refresh();
    }
  };
  auto onReady = [weak = std::weak_ptr<VerificationState>(state)] {
    if (auto s = weak.lock()) bridge::runLogged(onVerify(s), "verification code login");
  };
  QWidget* codeField = nullptr;
  std::function<void(const std::optional<QString>&)> showError;
  // Either kind of field: the state reads its code and shows its error through it.
  auto bind = [&state, &codeField, &showError](auto* field) {
    const QPointer guard(field);
    state->code = [guard] { return guard ? guard->text() : QString(); };
    state->complete = [guard] { return guard && guard->isReady(); };
    showError = [guard](const std::optional<QString>& error) {
      if (guard) guard->setErrorText(error);
    };
    codeField = field;
  };
  if (state->isEmailCode) {
    bind(new DialogEmailCodeField(translate, state->services.clock, {.onChanged = onChanged, .readyCallback = onReady}));
  } else {
    bind(new Dialog2FaField(translate, state->services.clock, {.onChanged = onChanged, .readyCallback = onReady}));
  }
  column->addWidget(codeField);
  auto* progress = new QProgressBar;
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedHeight(3);
  column->addWidget(progress);

  auto* cancel = dialogButton(QStringLiteral("Cancel"), translate,
                              {.onPressed = [close = state->close] { close(std::nullopt); }, .isOutline = true});
  auto* verify = dialogButton(QStringLiteral("Verify"), translate,
                              {.onPressed = [weak = std::weak_ptr<VerificationState>(state)] {
                                 if (auto s = weak.lock()) bridge::runLogged(onVerify(s), "verification code login");
                               }});
  state->refresh = [weak = std::weak_ptr<VerificationState>(state), showError, progress = QPointer(progress),
                    verify = QPointer(verify)] {
    auto s = weak.lock();
    if (!s || !progress) return;
    showError(s->error);
    progress->setVisible(s->inProgress);
    verify->setEnabled(s->complete() && !s->inProgress);
  };
  QObject::connect(codeField->findChild<QLineEdit*>(), &QLineEdit::textChanged, verify,
                   [refresh = state->refresh] { refresh(); });

  auto* title = new QLabel(translate(QStringLiteral("Verification code")));
  title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:600;"));
  CustomAlertDialogOptions options;
  options.title = title;
  options.content = content;
  options.actions = std::vector<QWidget*>{cancel, verify};
  options.maxContentWidth = 420;
  options.dark = state->services.dark;
  options.onSubmit = [weak = std::weak_ptr<VerificationState>(state)] {
    if (auto s = weak.lock()) bridge::runLogged(onVerify(s), "verification code login");
  };
  options.onCancel = [close = state->close] { close(std::nullopt); };
  auto* dialog = new CustomAlertDialog(std::move(options));
  state->refresh();
  return dialog;
}

}  // namespace

QCoro::Task<std::optional<bool>> verificationCodeDialog(LoginServices services, std::optional<UserPayload> user,
                                                        std::optional<QString> secret, bool isEmailCode) {
  auto state = std::make_shared<VerificationState>(
      VerificationState{services, std::move(user), std::move(secret), isEmailCode, {}, false, {}, {}, {}, {}});
  DialogBuilder<bool> builder = [state](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    state->close = std::move(close);
    return buildView(state);
  };
  DialogFuture<bool> shown = services.dialogs.show<bool>(std::move(builder));
  try {
    co_return co_await shown;
  } catch (const std::exception& error) {
    vqx::log::get("App::login")->warn("Failed to show the verification dialog: {}", error.what());
  }
  co_return std::nullopt;
}

}  // namespace marovane::ui
