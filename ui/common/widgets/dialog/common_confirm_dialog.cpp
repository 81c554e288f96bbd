#include "common/widgets/dialog/common_confirm_dialog.h"

#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

void CommonConfirmDialog(OverlayDialogManager& dialogs, const QString& text, std::function<void()> onConfirm) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    QLabel* content = dialogText(text, 15);
    content->setObjectName(QStringLiteral("confirmText"));
    content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto confirm = [close, onConfirm] {
      close(true);
      if (onConfirm) onConfirm();
    };
    auto* cancel =
        dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = confirm});
    auto* dialog = new CustomAlertDialog({.content = content,
                                          .actions = std::vector<QWidget*>{cancel, ok},
                                          .maxContentWidth = 500,
                                          .onSubmit = confirm,
                                          .onCancel = [close] { close(false); },
                                          .dark = dark});
    dialog->setAccessibleName(text);
    return dialog;
  });
  (void)future;
}

}  // namespace marovane::ui
