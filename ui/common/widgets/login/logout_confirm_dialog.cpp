#include "common/widgets/login/logout_confirm_dialog.h"

#include <QLabel>
#include <QPointer>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/login/login_services.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

void logOutConfirmDialog(WindowContext& context) {
  if (std::optional<LoginServices> services = loginServices(context)) logOutConfirmDialog(services->dialogs, services->user);
}

void logOutConfirmDialog(OverlayDialogManager& dialogs, UserModel& user) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  QPointer<UserModel> account(&user);
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* text = new QLabel(translate(QStringLiteral("logout_tip")));
    text->setWordWrap(true);
    auto confirm = [close, account] {
      close(true);
      if (account) bridge::runLogged(account->logOut(), "log out");
    };
    auto* cancel =
        dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = confirm});
    return new CustomAlertDialog({.content = text,
                                  .actions = std::vector<QWidget*>{cancel, ok},
                                  .maxContentWidth = 500,
                                  .onSubmit = confirm,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace marovane::ui
