#include "common/widgets/dialog/two_factor_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/qr_code.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

struct TwoFactorState {
  bool verifying = false;
};

// Clears a sealed setting; the callback runs once it is stored, a failure is a toast instead.
QCoro::Task<void> clearSetting(bridge::MarovaneImpl& bridge, OverlayDialogManager& dialogs, UiClock clock,
                               std::string_view key, std::function<void()> onChanged) {
  const bool cleared =
      co_await dialog_parts::awaitOrToast(bridge.mainSetOption(QString(optionKey(key)), QString()), dialogs, clock);
  if (cleared && onChanged) onChanged();
}

QCoro::Task<void> verifyCode(bridge::MarovaneImpl* core, OverlayDialogManager* dialogs, UiClock clock, QString code,
                             std::shared_ptr<TwoFactorState> state, QPointer<Dialog2FaField> field,
                             std::function<void()> onChanged, DialogClose<bool> close, TranslateText translate) {
  if (state->verifying) co_return;
  state->verifying = true;
  const std::optional<bool> right = co_await dialog_parts::awaitOrToast(core->mainVerify2Fa(code), *dialogs, clock);
  state->verifying = false;
  if (!right) co_return;
  if (*right) {
    if (onChanged) onChanged();
    close(true);
    co_return;
  }
  if (field) field->setErrorText(translate(QStringLiteral("wrong-2fa-code")));
}

void showSetUpDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock, const QString& uri,
                     std::function<void()> onChanged) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const QString secret = secretOfEnrolmentUri(uri);
  bridge::MarovaneImpl* core = &bridge;
  OverlayDialogManager* manager = &dialogs;
  auto state = std::make_shared<TwoFactorState>();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dialog_parts::text(translate(QStringLiteral("enable-2fa-desc")), {.pixelSize = 12}));
    auto* qr = new QLabel;
    qr->setObjectName(QStringLiteral("twoFactorQrCode"));
    qr->setFixedSize(kTwoFactorQrSize, kTwoFactorQrSize);
    if (const auto image = qrCodeImage(uri, kTwoFactorQrSize)) {
      qr->setPixmap(QPixmap::fromImage(*image));
    } else if (const QString why = qrCodeLibraryError(); !why.isEmpty()) {
      // The secret below still enrols by hand.
      qr->setWordWrap(true);
      qr->setAlignment(Qt::AlignCenter);
      qr->setText(translate(QStringLiteral("qr-code-library-missing")) + QStringLiteral("\n") + why);
    }
    column->addWidget(qr, 0, Qt::AlignHCenter);
    QLabel* secretLine = dialog_parts::text(secret, {.pixelSize = 12});
    secretLine->setObjectName(QStringLiteral("twoFactorSecret"));
    secretLine->setAlignment(Qt::AlignHCenter);
    column->addWidget(secretLine);

    auto okGuard = std::make_shared<QPointer<QPushButton>>();
    auto fieldGuard = std::make_shared<QPointer<Dialog2FaField>>();
    auto check = [=] {
      QPointer<Dialog2FaField> field = *fieldGuard;
      if (!field || !field->isReady()) return;
      verifyCode(core, manager, clock, field->text().trimmed(), state, field, onChanged, close, translate);
    };
    auto* field = new Dialog2FaField(
        translate, clock,
        {.onChanged =
             [fieldGuard, okGuard] {
               if (QPointer<Dialog2FaField> held = *fieldGuard) {
                 held->setErrorText(std::nullopt);
                 if (*okGuard) (*okGuard)->setEnabled(held->isReady());
               }
             },
         .readyCallback = check,
         .title = translate(QStringLiteral("Verification code"))});
    *fieldGuard = field;
    column->addWidget(field);

    // Enter does nothing here: the code is checked once it is whole, or by the button.
    CustomAlertDialog* dialog =
        dialog_parts::okCancelDialog(translate, dark,
                                     {.title = dialog_parts::title(translate(QStringLiteral("enable-2fa-title"))),
                                      .content = content,
                                      .onOk = check,
                                      .onCancel = [close] { close(false); },
                                      .okOnEnter = false});
    QPushButton* ok = dialog_parts::okButtonOf(*dialog);
    ok->setEnabled(false);
    *okGuard = ok;
    // The field reports only changes of its trimmed text; a keystroke that changes nothing there
    // still decides the button.
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, ok, [fieldGuard, okGuard] {
      if (*fieldGuard && *okGuard) (*okGuard)->setEnabled((*fieldGuard)->isReady());
    });
    return dialog;
  });
  (void)future;
}

struct BotState {
  QString error;
  bool verifying = false;
};

struct BotView {
  QPointer<DialogTextField> field;
  QPointer<QPushButton> ok;
  QPointer<dialog_parts::CircularProgress> progress;
};

void show(const BotView& view, const BotState& state) {
  if (view.field) view.field->setErrorText(state.error);
  if (view.ok) view.ok->setVisible(!state.verifying);
  if (view.progress) view.progress->setVisible(state.verifying);
}

QCoro::Task<void> verifyBot(bridge::MarovaneImpl* core, OverlayDialogManager* dialogs, UiClock clock, QString token,
                            std::shared_ptr<BotState> state, BotView view, std::function<void()> onChanged,
                            DialogClose<bool> close, TranslateText translate) {
  const std::optional<QString> refusal =
      co_await dialog_parts::awaitOrToast(core->mainVerifyBot(token), *dialogs, clock);
  if (!refusal) {
    state->verifying = false;
    show(view, *state);
    co_return;
  }
  if (refusal->isEmpty()) {
    if (onChanged) onChanged();
    close(true);
    co_return;
  }
  state->error = translate(*refusal);
  state->verifying = false;
  show(view, *state);
}

void showBotDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock,
                   std::function<void()> onChanged) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  bridge::MarovaneImpl* core = &bridge;
  OverlayDialogManager* manager = &dialogs;
  auto state = std::make_shared<BotState>();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dialog_parts::text(translate(QStringLiteral("enable-bot-desc")), {.pixelSize = 12}));
    DialogTextFieldOptions options;
    options.title = translate(QStringLiteral("Token"));
    options.hintText = translate(QStringLiteral("Token"));
    options.keyboard = DialogKeyboard::visiblePassword;
    auto* field = new DialogTextField(std::move(options));
    field->setObjectName(QStringLiteral("botTokenField"));
    column->addWidget(field);

    auto* cancel = dialog_parts::cancelButton(translate, [close] { close(false); });
    auto view = std::make_shared<BotView>();
    auto ok = [=] {
      if (!view->field || state->verifying) return;
      const QString token = view->field->text().trimmed();
      if (token.isEmpty()) return;
      state->verifying = true;
      state->error.clear();
      show(*view, *state);
      verifyBot(core, manager, clock, token, state, *view, onChanged, close, translate);
    };
    auto* okButton = dialog_parts::okButton(translate, ok);
    auto* progress = new dialog_parts::CircularProgress;
    progress->hide();
    // The indicator takes the button's place while the core checks the token.
    auto* second = new QWidget;
    auto* place = new QHBoxLayout(second);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(okButton);
    place->addWidget(progress);
    *view = BotView{field, okButton, progress};
    show(*view, *state);
    return new CustomAlertDialog({.title = dialog_parts::title(translate(QStringLiteral("Telegram bot"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{cancel, second},
                                  .maxContentWidth = dialog_parts::kDialogWidth,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace

QString secretOfEnrolmentUri(const QString& uri) {
  static const QRegularExpression secret(QStringLiteral("secret=([^&]+)"));
  const QRegularExpressionMatch match = secret.match(uri);
  return match.hasMatch() ? match.captured(1) : QString();
}

QCoro::Task<void> change2fa(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock,
                            std::function<void()> onChanged) {
  if (bridge::valueOrLog(bridge.mainHasValid2FaSync(), false)) {
    co_await clearSetting(bridge, dialogs, clock, keys::kTwoFactor, std::move(onChanged));
    co_return;
  }
  const std::optional<QString> uri = co_await dialog_parts::awaitOrToast(bridge.mainGenerate2Fa(), dialogs, clock);
  if (!uri) co_return;
  showSetUpDialog(dialogs, bridge, std::move(clock), *uri, std::move(onChanged));
}

QCoro::Task<void> changeBot(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock,
                            std::function<void()> onChanged) {
  if (bridge::valueOrLog(bridge.mainHasValidBotSync(), false)) {
    co_await clearSetting(bridge, dialogs, clock, keys::kBot, std::move(onChanged));
    co_return;
  }
  showBotDialog(dialogs, bridge, std::move(clock), std::move(onChanged));
}

}  // namespace marovane::ui
