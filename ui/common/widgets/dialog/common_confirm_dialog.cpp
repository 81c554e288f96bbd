#include "common/widgets/dialog/common_confirm_dialog.h"

#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

void CommonConfirmDialog(OverlayDialogManager& dialogs, const QString& text, std::function<void()> onConfirm) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    QLabel* content = dialog_parts::text(text);
    content->setObjectName(QStringLiteral("confirmText"));
    content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto confirm = [close, onConfirm] {
      close(true);
      if (onConfirm) onConfirm();
    };
    CustomAlertDialog* dialog = dialog_parts::okCancelDialog(
        translate, dark, {.content = content, .onOk = confirm, .onCancel = [close] { close(false); }});
    dialog->setAccessibleName(text);
    return dialog;
  });
  (void)future;
}

}  // namespace marovane::ui
