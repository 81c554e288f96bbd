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
};

// A field after its label, right-aligned in the labels' column of one fixed width; a help mark
// after the label stands inside that column, so that the fields line up whatever the mark's size.
QWidget* labelled(const QString& label, QWidget* field, QWidget* help = nullptr) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  auto* labels = new QWidget(row);
  labels->setObjectName(QStringLiteral("proxyLabelColumn"));
  labels->setFixedWidth(kLabelWidth);
  auto* column = new QHBoxLayout(labels);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  auto* title = new QLabel(label, labels);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(title);
  if (help != nullptr) column->addWidget(help);
  line->addWidget(labels);
  line->addWidget(field, 1);
  return row;
}

// Tests the server given, then stores the three values and closes; a refused server is told under
// its field, a failure as a toast, and the dialog stays.
QCoro::Task<void> submit(std::shared_ptr<SettingsEnv> env, OverlayDialogManager* dialogs, ProxyView view,
                         DialogClose<bool> close) {
  if (!view.server || !view.username || !view.password) co_return;
  dialog_parts::setErrorLine(view.serverError, QString());
  const QString address = view.server->text().trimmed();
  const QString username = view.username->text().trimmed();
  const QString password = view.password->text().trimmed();
  const UiClock clock = env->context.clock();
  if (!address.isEmpty()) {
    const std::optional<QString> answer = co_await dialog_parts::awaitOrToast(
        env->bridge.mainTestIfValidServer(proxyAddressToTest(address), false), *dialogs, clock);
    if (!answer) co_return;
    const QString refusal = env->tr(*answer);
    if (!refusal.isEmpty()) {
      dialog_parts::setErrorLine(view.serverError, refusal);
      co_return;
    }
  }
  if (co_await dialog_parts::awaitOrToast(env->bridge.mainSetSocks(address, username, password), *dialogs, clock)) {
    close(true);
  }
}

}  // namespace

QString proxyAddressToTest(const QString& address) {
  const qsizetype scheme = address.indexOf(QStringLiteral("://"));
  if (scheme < 0) return address;
  // Everything after the scheme is tested: a second "://" further on is part of what the core
  // would be given, and must not slip past the test.
  return address.mid(scheme + 3);
}

QCoro::Task<void> changeSocks5Proxy(std::shared_ptr<SettingsEnv> env, OverlayDialogManager& dialogs) {
  QCoro::Task<bridge::WireStringList> reading = env->bridge.mainGetSocks();
  const bridge::WireStringList stored = co_await std::move(reading);
  QStringList socks = stored.size() == 3 ? stored.toStringList() : QStringList{QString(), QString(), QString()};
  const bool fixed = env->options.isOptionFixed(QString(optionKey(keys::kProxyUrl)));
  const int maxLength = int(bridge::valueOrLog(env->bridge.mainMaxEncryptLen(), kFallbackMaxLength));
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  OverlayDialogManager* manager = &dialogs;
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* server = dialog_parts::lineEdit(socks.at(0), translate(QStringLiteral("Server")));
    server->setObjectName(QStringLiteral("proxyServer"));
    server->setEnabled(!fixed);
    column->addWidget(labelled(translate(QStringLiteral("Server")), server,
                               new InfoTooltipIcon(*env, QStringLiteral("default_proxy_tip"))));
    QLabel* serverError = dialog_parts::errorLine(QStringLiteral("proxyServerError"));
    serverError->setContentsMargins(kLabelWidth, 0, 0, 0);
    column->addWidget(serverError);
    auto* username = dialog_parts::lineEdit(socks.at(1), translate(QStringLiteral("Username")));
    username->setObjectName(QStringLiteral("proxyUsername"));
    username->setEnabled(!fixed);
    column->addWidget(labelled(translate(QStringLiteral("Username")) + QLatin1Char(':'), username));
    auto* password = new PasswordWidget(translate, env->context.clock(), {.hintText = QString(), .title = QString()});
    password->setObjectName(QStringLiteral("proxyPassword"));
    password->lineEdit()->setText(socks.at(2));
    password->lineEdit()->setMaxLength(maxLength);
    password->lineEdit()->setAccessibleName(translate(QStringLiteral("Password")));
    password->setEnabled(!fixed);
    column->addWidget(labelled(translate(QStringLiteral("Password")) + QLatin1Char(':'), password));
    QProgressBar* progress = dialog_parts::busyBar();
    column->addWidget(progress);
    const ProxyView view{server, username, password, serverError};
    auto work = dialog_parts::DialogWork::showing(progress);
    QTimer::singleShot(0, server, [held = QPointer<QLineEdit>(server)] {
      if (held && held->isEnabled()) held->setFocus(Qt::OtherFocusReason);
    });

    std::function<void()> ok;
    if (!fixed) {
      ok = [env, manager, view, work, close] {
        work->start([env, manager, view, close] { return submit(env, manager, view, close); }, "proxy settings");
      };
    }
    std::vector<QWidget*> actions{dialog_parts::cancelButton(translate, [close] { close(false); })};
    if (!fixed) actions.push_back(dialog_parts::okButton(translate, ok));
    return new CustomAlertDialog({.title = dialog_parts::title(translate(QStringLiteral("Socks5/Http(s) Proxy"))),
                                  .content = content,
                                  .actions = actions,
                                  .maxContentWidth = dialog_parts::kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace marovane::ui
