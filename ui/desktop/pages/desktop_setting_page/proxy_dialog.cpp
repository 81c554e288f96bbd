#include "desktop/pages/desktop_setting_page/proxy_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

constexpr std::size_t kFallbackMaxLength = 128;
constexpr int kLabelWidth = 100;

struct ProxyView {
  QPointer<QLineEdit> server;
  QPointer<QLineEdit> username;
  QPointer<PasswordWidget> password;
  QPointer<QLabel> serverError;
  QPointer<QProgressBar> progress;
};

struct ProxyState {
  bool busy = false;
};

QWidget* labelled(const QString& label, QWidget* field, QWidget* after = nullptr) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  auto* title = new QLabel(label);
  title->setFixedWidth(kLabelWidth);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(title);
  if (after != nullptr) line->addWidget(after);
  line->addWidget(field, 1);
  return row;
}

QCoro::Task<void> submit(std::shared_ptr<SettingsEnv> env, ProxyView view, std::shared_ptr<ProxyState> state,
                         DialogClose<bool> close) {
  if (state->busy || !view.server || !view.username || !view.password) co_return;
  setDialogErrorLine(view.serverError, QString());
  state->busy = true;
  if (view.progress) view.progress->show();
  const QString address = view.server->text().trimmed();
  const QString username = view.username->text().trimmed();
  const QString password = view.password->text().trimmed();
  std::exception_ptr failure;
  try {
    if (!address.isEmpty()) {
      QCoro::Task<QString> testing = env->bridge.mainTestIfValidServer(proxyAddressToTest(address), false);
      const QString refusal = env->tr(co_await std::move(testing));
      if (!refusal.isEmpty()) {
        state->busy = false;
        if (view.progress) view.progress->hide();
        setDialogErrorLine(view.serverError, refusal);
        co_return;
      }
    }
    QCoro::Task<void> storing = env->bridge.mainSetSocks(address, username, password);
    co_await std::move(storing);
  } catch (...) {
    failure = std::current_exception();
  }
  state->busy = false;
  if (view.progress) view.progress->hide();
  if (failure) {
    if (OverlayDialogManager* dialogs = env->dialogs()) toastFailure(*dialogs, env->context.clock(), failure);
    co_return;
  }
  close(true);
}

}  // namespace

QString proxyAddressToTest(const QString& address) {
  if (!address.contains(QStringLiteral("://"))) return address;
  return address.split(QStringLiteral("://")).at(1);
}

QCoro::Task<void> changeSocks5Proxy(std::shared_ptr<SettingsEnv> env, OverlayDialogManager& dialogs) {
  QCoro::Task<bridge::WireStringList> reading = env->bridge.mainGetSocks();
  const bridge::WireStringList stored = co_await std::move(reading);
  QStringList socks = stored.size() == 3 ? stored.toStringList() : QStringList{QString(), QString(), QString()};
  const bool fixed = env->options.isOptionFixed(QString(optionKey(keys::kProxyUrl)));
  const int maxLength = int(bridge::valueOrLog(env->bridge.mainMaxEncryptLen(), kFallbackMaxLength));
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto state = std::make_shared<ProxyState>();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    ProxyView view;
    auto* server = new QLineEdit(socks.at(0));
    server->setObjectName(QStringLiteral("proxyServer"));
    server->setAccessibleName(translate(QStringLiteral("Server")));
    server->setEnabled(!fixed);
    server->setMinimumHeight(34);
    server->setStyleSheet(dialogLineEditStyle());
    auto* help = new InfoTooltipIcon(*env, QStringLiteral("default_proxy_tip"));
    auto* serverRow = new QWidget;
    auto* serverLine = new QHBoxLayout(serverRow);
    serverLine->setContentsMargins(0, 2, 0, 2);
    auto* serverTitle = new QLabel(translate(QStringLiteral("Server")));
    serverTitle->setFixedWidth(kLabelWidth - 28);
    serverTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    serverLine->addWidget(serverTitle);
    serverLine->addWidget(help);
    serverLine->addWidget(server, 1);
    column->addWidget(serverRow);
    QLabel* serverError = dialogErrorLine(QStringLiteral("proxyServerError"));
    serverError->setContentsMargins(kLabelWidth, 0, 0, 0);
    column->addWidget(serverError);
    auto* username = new QLineEdit(socks.at(1));
    username->setObjectName(QStringLiteral("proxyUsername"));
    username->setAccessibleName(translate(QStringLiteral("Username")));
    username->setEnabled(!fixed);
    username->setMinimumHeight(34);
    username->setStyleSheet(dialogLineEditStyle());
    column->addWidget(labelled(translate(QStringLiteral("Username")) + QLatin1Char(':'), username));
    auto* password = new PasswordWidget(translate, env->context.clock(), {.hintText = QString(), .title = QString()});
    password->setObjectName(QStringLiteral("proxyPassword"));
    password->lineEdit()->setText(socks.at(2));
    password->lineEdit()->setMaxLength(maxLength);
    password->lineEdit()->setAccessibleName(translate(QStringLiteral("Password")));
    password->setEnabled(!fixed);
    column->addWidget(labelled(translate(QStringLiteral("Password")) + QLatin1Char(':'), password));
    QProgressBar* progress = dialogProgressBar();
    column->addWidget(progress);
    view = ProxyView{server, username, password, serverError, progress};
    QTimer::singleShot(0, server, [held = QPointer<QLineEdit>(server)] {
      if (held && held->isEnabled()) held->setFocus(Qt::OtherFocusReason);
    });

    std::function<void()> ok;
    if (!fixed) ok = [env, view, state, close] { bridge::runLogged(submit(env, view, state, close), "proxy settings"); };
    std::vector<QWidget*> actions{
        dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true})};
    if (!fixed) actions.push_back(dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok}));
    return new CustomAlertDialog({.title = dialogTitleLabel(translate(QStringLiteral("Socks5/Http(s) Proxy"))),
                                  .content = content,
                                  .actions = actions,
                                  .maxContentWidth = 500,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace marovane::ui
