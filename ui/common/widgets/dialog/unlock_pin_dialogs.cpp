#include "common/widgets/dialog/unlock_pin_dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

// The longest text the core seals when it cannot say.
constexpr std::size_t kFallbackMaxLength = 128;

}  // namespace

UnlockPinSubmit checkUnlockPinSubmit(const QString& pin, const QString& confirmation, const TranslateText& translate) {
  UnlockPinSubmit submit;
  submit.pin = pin.trimmed();
  if (submit.pin != confirmation.trimmed()) {
    submit.confirmationError = translate(QStringLiteral("The confirmation is not identical."));
  }
  return submit;
}

void changeUnlockPinDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, const QString& currentPin,
                           std::function<void()> onStored) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const int maxLength = int(bridge::valueOrLog(bridge.mainMaxEncryptLen(), kFallbackMaxLength));
  bridge::MarovaneImpl* core = &bridge;
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto field = [&](const QString& title) {
      DialogTextFieldOptions options;
      options.title = title;
      options.obscureText = true;
      options.maxLength = maxLength;
      auto* made = new DialogTextField(std::move(options));
      made->lineEdit()->setText(currentPin);
      column->addWidget(made);
      return QPointer<DialogTextField>(made);
    };
    // "PIN" is shown as it is in every language.
    QPointer<DialogTextField> pin = field(QStringLiteral("PIN"));
    QPointer<DialogTextField> confirmation = field(translate(QStringLiteral("Confirmation")));
    auto submit = [=] {
      if (!pin || !confirmation) return;
      pin->setErrorText(std::nullopt);
      confirmation->setErrorText(std::nullopt);
      const UnlockPinSubmit checked = checkUnlockPinSubmit(pin->text(), confirmation->text(), translate);
      if (!checked.confirmationError.isEmpty()) {
        confirmation->setErrorText(checked.confirmationError);
        return;
      }
      const QString refused = bridge::valueOrLog(core->mainSetUnlockPin(checked.pin), QStringLiteral("Failed"));
      if (!refused.isEmpty()) {
        pin->setErrorText(translate(refused));
        return;
      }
      if (onStored) onStored();
      close(true);
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Set PIN"))),
                                         .content = content,
                                         .onOk = submit,
                                         .onCancel = [close] { close(false); }});
  });
  (void)future;
}

void checkUnlockPinDialog(OverlayDialogManager& dialogs, UiClock clock, const QString& expectedPin,
                          std::function<void()> onUnlocked) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* field = new PasswordWidget(translate, clock,
                                     {.autofocus = true, .hintText = QString(), .title = QStringLiteral("PIN")});
    QPointer<PasswordWidget> held(field);
    auto submit = [=] {
      if (!held) return;
      if (held->text().trimmed() != expectedPin) {
        held->setErrorText(translate(QStringLiteral("Wrong PIN")));
        return;
      }
      if (onUnlocked) onUnlocked();
      close(true);
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.content = field, .onOk = submit, .onCancel = [close] { close(false); }});
  });
  (void)future;
}

}  // namespace marovane::ui
