#include "common/widgets/msg_box.h"

#include <QLabel>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/countdown_button.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"

namespace marovane::ui {

namespace {

QCoro::Task<void> disconnectInsecure(MsgBoxEnv env, QString sessionId) {
  if (env.sessionSetCommon) {
    co_await env.sessionSetCommon(sessionId, QStringLiteral("continue-insecure-connection"), QStringLiteral("N"));
  }
  env.dialogs->dismissAll();
  if (env.closeConnection) env.closeConnection();
}

void showInsecureConnection(const MsgBoxRequest& request, const MsgBoxEnv& env, const QString& tag) {
  OverlayDialogManager& dialogs = *env.dialogs;
  const auto& translate = dialogs.services().translate;
  auto onContinue = [env, sessionId = request.sessionId] {
    if (env.sessionSetCommon) env.sessionSetCommon(sessionId, QStringLiteral("continue-insecure-connection"), QStringLiteral("Y"));
    env.dialogs->dismissAll();
  };
  auto onDisconnect = [env, sessionId = request.sessionId] { disconnectInsecure(env, sessionId); };
  dialogs.show<bool>(
      [=, &dialogs](auto, auto, QWidget*) -> QWidget* {
        std::vector<QWidget*> actions{
            dialogButton(QStringLiteral("Continue"), translate, {.onPressed = onContinue, .isOutline = true}),
            dialogButton(QStringLiteral("Disconnect"), translate, {.onPressed = onDisconnect})};
        return new CustomAlertDialog({.content = msgboxContent(request.type, request.title, request.text, translate,
                                                               env.openUrl),
                                      .actions = actions,
                                      .onSubmit = onDisconnect,
                                      .onCancel = onDisconnect,
                                      .dark = dialogs.services().isDark()});
      },
      {.tag = tag});
}

}  // namespace

QString msgBoxTag(const MsgBoxRequest& r) {
  return QStringList{r.sessionId, r.type, r.title, r.text, r.link}.join(QLatin1Char('-'));
}

void msgBox(const MsgBoxRequest& request, const MsgBoxEnv& env) {
  OverlayDialogManager& dialogs = *env.dialogs;
  dialogs.dismissAll();
  const QString tag = msgBoxTag(request);
  if (isInsecureConnectionType(request.type)) {
    showInsecureConnection(request, env, tag);
    return;
  }
  const auto& translate = dialogs.services().translate;
  const bool closesConnection = !isCustomType(request.type) && !env.isPortForwardWindow;
  auto submit = [env, onSubmit = request.onSubmit, closesConnection] {
    env.dialogs->dismissAll();
    if (onSubmit) {
      onSubmit();
    } else if (closesConnection && env.closeConnection) {
      env.closeConnection();
    }
  };
  auto cancel = [dialogs = env.dialogs] { dialogs->dismissAll(); };
  const MsgBoxButtonPlan plan =
      planMsgBoxButtons(request.type, request.title, request.link, static_cast<bool>(request.reconnect),
                        request.reconnectTimeout.has_value(), request.hasCancel);

  dialogs.show<bool>(
      [=, &dialogs](auto, auto, QWidget*) -> QWidget* {
        std::vector<QWidget*> actions;
        for (MsgBoxButton kind : plan.buttons) {
          switch (kind) {
            case MsgBoxButton::Ok:
              if (request.submitTimeout) {
                actions.push_back(new CountDownButton(QStringLiteral("OK"), translate, submit, *request.submitTimeout,
                                                      true, env.clock));
              } else {
                actions.push_back(dialogButton(QStringLiteral("OK"), translate, {.onPressed = submit}));
              }
              break;
            case MsgBoxButton::Cancel:
              actions.push_back(dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true}));
              break;
            case MsgBoxButton::Close:
              actions.push_back(dialogButton(QStringLiteral("Close"), translate, {.onPressed = cancel}));
              break;
            case MsgBoxButton::Reconnect: {
              auto* button = new CountDownButton(QStringLiteral("Reconnect"), translate, {}, *request.reconnectTimeout,
                                                 false, env.clock);
              // Pressing it once disables it at once; the session retries by itself as well.
              button->setEnabled(true);
              QObject::connect(button, &QPushButton::clicked, button, [button, env, request] {
                button->setEnabled(false);
                request.reconnect(*env.dialogs, request.sessionId, false);
              });
              actions.push_back(button);
              break;
            }
            case MsgBoxButton::JumpLink:
              actions.push_back(dialogButton(QStringLiteral("JumpLink"), translate, {.onPressed = [env, link = request.link] {
                                               if (link.startsWith(QLatin1String("http")) && env.openUrl) env.openUrl(link);
                                             }}));
              break;
          }
        }
        auto* content = msgboxContent(request.type, request.title, request.text, translate, env.openUrl);
        return new CustomAlertDialog({.content = content,
                                      .actions = actions,
                                      .maxContentWidth = 500,
                                      .onSubmit = plan.hasOk ? std::function<void()>(submit) : nullptr,
                                      .onCancel = plan.hasCancel ? std::function<void()>(cancel) : nullptr,
                                      .dark = dialogs.services().isDark()});
      },
      {.tag = tag});
}

void msgBoxCommon(OverlayDialogManager& dialogs, const QString& title, QWidget* content, std::vector<QWidget*> buttons) {
  dialogs.show<bool>([&dialogs, title, content, buttons](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* titleLabel = new QLabel;
    showTranslated(titleLabel, title, dialogs.services().translate);
    QFont font = titleLabel->font();
    font.setPixelSize(21);
    titleLabel->setFont(font);
    return new CustomAlertDialog({.title = titleLabel,
                                  .content = content,
                                  .actions = buttons,
                                  .onCancel = [close] { close(std::nullopt); },
                                  .dark = dialogs.services().isDark()});
  });
}

}  // namespace marovane::ui
