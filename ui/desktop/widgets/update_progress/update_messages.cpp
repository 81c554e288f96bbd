#include "desktop/widgets/update_progress/update_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::update"); }

const QString kFailedType = QStringLiteral("custom-nocancel-nook-hasclose");
constexpr int kUpdateCountdownSeconds = 5;

// An event's "error" as the user reads it: a text as it is, anything else as JSON.
QString errorOf(const QJsonValue& error) {
  if (error.isString()) return error.toString();
  return QString::fromUtf8(QJsonDocument(QJsonArray{error}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

void handleUpdateMe(const UpdateEnv& env, const QString& downloadUrl, const GlobalEvent& event) {
  if (!env.live()) return;
  env.context->platformFFI().unregisterEventHandler(kUpdateMeEvent, kUpdateMeEvent);
  if (event.contains(QStringLiteral("error"))) showUpdateError(env, downloadUrl, errorOf(event.value(QStringLiteral("error"))));
}

QCoro::Task<void> installUpdate(UpdateEnv env, QString downloadUrl, QString verifiedUrl) {
  if (!env.live()) co_return;
  logger()->info("Downloaded, update to new version now");
  PlatformFFI* ffi = &env.context->platformFFI();
  ffi->registerEventHandler(
      kUpdateMeEvent, kUpdateMeEvent,
      [env, downloadUrl](GlobalEvent event) -> QCoro::Task<void> {
        handleUpdateMe(env, downloadUrl, event);
        co_return;
      },
      true);
  std::exception_ptr failure;
  try {
    co_await ffi->ffiBind().mainSetCommon(kUpdateMeEvent, verifiedUrl);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !env.live()) co_return;
  ffi->unregisterEventHandler(kUpdateMeEvent, kUpdateMeEvent);
  showUpdateError(env, downloadUrl, QString::fromStdString(bridge::errorText(failure)));
}

bool isWebAddress(const QString& url) {
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

std::optional<UpdateEnv> updateEnvFor(WindowContext& context) {
  std::shared_ptr<FFI> global = globalFFI(context);
  if (!global) {
    logger()->error("the window has no global session for the update's dialogs");
    return std::nullopt;
  }
  return UpdateEnv{&context, &global->dialogManager(), global->sessionId().toString(QUuid::WithoutBraces),
                   QPointer<QObject>(context.owner())};
}

void showUpdateError(const UpdateEnv& env, const QString& downloadUrl, const QString& error) {
  logger()->error("Update error: {}", error.toStdString());
  if (!env.live()) return;
  env.dialogs->dismissAll();
  MsgBoxRequest request;
  request.sessionId = env.sessionId;
  request.type = kFailedType;
  request.title = QStringLiteral("Error");
  request.text = error;
  request.link = downloadUrl;
  msgBox(request, msgBoxEnvFor(*env.context, *env.dialogs));
}

void showDownloadFailed(const UpdateEnv& env, const QString& downloadUrl, std::function<void()> retry) {
  if (!env.live()) return;
  OverlayDialogManager* dialogs = env.dialogs;
  dialogs->dismissAll();
  PlatformPlugins* plugins = &env.context->platformFFI().plugins();
  const auto translate = dialogs->services().translate;
  const bool dark = dialogs->services().isDark();
  DialogBuilder<bool> builder = [=](auto, DialogClose<bool>, QWidget*) -> QWidget* {
    auto open = [plugins](const QString& url) { plugins->launchUrl(url); };
    auto download = [dialogs, plugins, downloadUrl] {
      // Only a web address goes to the browser; the URL came from the update check.
      if (isWebAddress(downloadUrl)) {
        plugins->launchUrl(downloadUrl);
      } else {
        logger()->warn("the download URL is no web address: {}", downloadUrl.toStdString());
      }
      dialogs->dismissAll();
    };
    auto again = [dialogs, retry] {
      dialogs->dismissAll();
      if (retry) retry();
    };
    auto close = [dialogs] { dialogs->dismissAll(); };
    std::vector<QWidget*> actions{dialogButton(QStringLiteral("Download"), translate, {.onPressed = download}),
                                  dialogButton(QStringLiteral("Retry"), translate, {.onPressed = again}),
                                  dialogButton(QStringLiteral("Close"), translate, {.onPressed = close})};
    return new CustomAlertDialog(
        {.content = msgboxContent(kFailedType, QStringLiteral("Error"), QStringLiteral("download-new-version-failed-tip"),
                                  translate, open),
         .actions = actions,
         .maxContentWidth = 500,
         .dark = dark});
  };
  dialogs->show<bool>(builder, {.tag = kFailedType + QStringLiteral("-Error-Error")});
}

void showUpdateMsgBox(const UpdateEnv& env, const QString& downloadUrl, const QString& verifiedUrl) {
  if (!env.live()) return;
  const QString app = OptionHelpers(env.context->platformFFI().ffiBind()).appName();
  MsgBoxRequest request;
  request.sessionId = env.sessionId;
  request.type = QStringLiteral("custom-nocancel");
  request.title = QStringLiteral("{") + app + QStringLiteral("} Update");
  request.text = QStringLiteral("{") + app + QStringLiteral("}-to-update-tip");
  request.submitTimeout = kUpdateCountdownSeconds;
  request.onSubmit = [env, downloadUrl, verifiedUrl] {
    bridge::runLogged(installUpdate(env, downloadUrl, verifiedUrl), "update-me");
  };
  msgBox(request, msgBoxEnvFor(*env.context, *env.dialogs));
}

}  // namespace marovane::ui
