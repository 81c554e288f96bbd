#include "common/widgets/msg_box_env.h"

#include <QUuid>

#include "common/widgets/close_connection.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

// The core takes only the insecure-connection answer through this operation (its key is fixed).
// A failure is logged so that the box still closes and the connection still ends.
QCoro::Task<void> storeInsecureConnectionAnswer(WindowContext* context, QString sessionId, QString value) {
  try {
    co_await context->platformFFI().ffiBind().sessionSetCommon(QUuid::fromString(sessionId), value);
  } catch (...) {
    vqx::log::get("App::widgets")
        ->warn("session_set_common failed for {}: {}", sessionId.toStdString(),
               bridge::errorText(std::current_exception()));
  }
}

}  // namespace

MsgBoxEnv msgBoxEnvFor(WindowContext& context, OverlayDialogManager& dialogs) {
  MsgBoxEnv env;
  env.dialogs = &dialogs;
  env.clock = context.clock();
  env.isPortForwardWindow = context.currentDesktopType() == DesktopType::portForward;
  env.closeConnection = closeConnectionAction(context);
  env.openUrl = [plugins = &context.platformFFI().plugins()](const QString& url) { plugins->launchUrl(url); };
  env.sessionSetCommon = [ctx = &context](const QString& sessionId, const QString&, const QString& value) {
    return storeInsecureConnectionAnswer(ctx, sessionId, value);
  };
  return env;
}

}  // namespace marovane::ui
