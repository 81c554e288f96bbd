#include "main/later_launch.h"

#include "common/url_links/secret_masking.h"
#include "common/url_links/uni_links_channel.h"
#include "common/url_links/uri_link_handling.h"
#include "common/url_links/url_link_env.h"
#include "log/log.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/multi_window_tasks.h"

namespace marovane::ui {

void openLaterLaunch(WindowContext& mainContext, const QStringList& args) {
  // A link can carry a password: it is logged masked.
  vqx::log::get("App::main_window")
      ->info("a later launch: [{}]", maskedCommandArgs(args).join(QStringLiteral(", ")).toStdString());
  if (const std::optional<QString> link = firstLinkArgument(args, coreLinkPrefix(mainContext))) {
    urlLinkEnv(mainContext).uniLinks().deliverLink(*link);
    return;
  }
  UriLinkInput input;
  input.cmdArgs = args;
  if (routeUriLink(mainContext, input) != UriLinkOutcome::notHandled) return;
  runDetached(windowOnTop(mainContext), "bringing the main window forward");
}

}  // namespace marovane::ui
