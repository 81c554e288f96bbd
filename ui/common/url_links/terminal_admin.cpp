#include "common/url_links/terminal_admin.h"

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

void setEnvTerminalAdmin(WindowContext& context) {
  const bridge::BridgeResult<void> set =
      context.platformFFI().ffiBind().mainSetEnv(QStringLiteral("IS_TERMINAL_ADMIN"), QStringLiteral("Y"));
  if (!set) vqx::log::get("App::url_links")->warn("failed to set IS_TERMINAL_ADMIN: {}", set.error().what());
}

}  // namespace marovane::ui
