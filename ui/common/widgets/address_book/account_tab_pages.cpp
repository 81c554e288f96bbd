#include "common/widgets/address_book/account_tab_pages.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "common/view_elements/network_error_widget.h"
#include "common/widgets/address_book/user_network_error.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/login/login_dialog.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui {

AccountTabPages buildAccountTabPages(QWidget* tab, WindowContext& context, UserNetworkError& networkError,
                                     const std::function<QString(const QString&)>& translate,
                                     const QString& loginButtonName) {
  AccountTabPages pages;
  pages.stack = new QStackedLayout(tab);
  pages.stack->setContentsMargins(0, 0, 0, 0);

  pages.login = new QWidget(tab);
  auto* loginColumn = new QVBoxLayout(pages.login);
  WindowContext* window = &context;
  pages.loginButton = dialogButton(QStringLiteral("Login"), translate, {.onPressed = [window] {
    bridge::runLogged(loginDialog(*window), "login dialog");
  }});
  pages.loginButton->setObjectName(loginButtonName);
  loginColumn->addStretch(1);
  loginColumn->addWidget(pages.loginButton, 0, Qt::AlignCenter);
  loginColumn->addStretch(1);
  pages.stack->addWidget(pages.login);

  pages.networkError = netWorkErrorWidget(networkError, translate);
  pages.networkError->setParent(tab);
  pages.stack->addWidget(pages.networkError);
  return pages;
}

}  // namespace marovane::ui
