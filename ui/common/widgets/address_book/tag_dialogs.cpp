#include "common/widgets/address_book/tag_dialogs.h"

#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "common/view_elements/line_icons.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/ab_dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui {

void renameDialog(OverlayDialogManager& dialogs, const QString& oldName, std::function<QCoro::Task<void>(QString)> rename,
                  RenameDialogOptions options) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new DialogTextField({.title = translate(QStringLiteral("Name"))});
    field->lineEdit()->setText(oldName);
    column->addWidget(field);
    QProgressBar* busy = ab_dialog_parts::busyBar(content);
    column->addWidget(busy);
    QPointer<DialogTextField> held(field);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto ok = [=] {
      if (*running || !held) return;
      const QString name = held->text().trimmed();
      if (options.validator) {
        if (const std::optional<QString> error = options.validator(name)) {
          held->setErrorText(*error);
          return;
        }
      }
      held->setErrorText(std::nullopt);
      *running = true;
      if (busyHeld) busyHeld->show();
      bridge::runLogged(
          [](std::function<QCoro::Task<void>(QString)> action, QString newName, DialogClose<bool> done,
             std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            if (action) co_await action(std::move(newName));
            *flag = false;
            done(true);
          }(rename, name, close, running),
          "rename");
    };
    auto cancel = [=] {
      if (options.onCancel) options.onCancel();
      close(false);
    };
    auto* cancelButton = dialogButton(QStringLiteral("Cancel"), translate,
                                      {.onPressed = cancel,
                                       .icon = lineIcon(LineIcon::clear, QColor(0x20, 0x46, 0x3B), 16),
                                       .isOutline = true});
    auto* okButton =
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = lineIcon(LineIcon::done, Qt::white, 16)});
    return new CustomAlertDialog({.title = ab_dialog_parts::iconTitle(LineIcon::edit, translate(QStringLiteral("Rename"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{cancelButton, okButton},
                                  .maxContentWidth = ab_dialog_parts::kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = cancel,
                                  .dark = dark});
  });
  (void)future;
}

std::optional<QString> checkTagRename(const QString& text, const QString& oldName, const QStringList& bookTags,
                                      const TranslateText& translate) {
  const QString name = text.trimmed();
  if (name.isEmpty()) return translate(QStringLiteral("Can not be empty"));
  if (name != oldName && bookTags.contains(name)) return translate(QStringLiteral("Already exists"));
  return std::nullopt;
}

}  // namespace marovane::ui
