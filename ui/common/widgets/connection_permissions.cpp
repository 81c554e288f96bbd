#include "common/widgets/connection_permissions.h"

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

QCoro::Task<void> showOrlenaConnectionPermissions(WindowContext& context, std::function<bool()> stillWanted) {
  if (!stillWanted || !stillWanted()) co_return;
  if (!bridge::valueOrLog(context.platformFFI().ffiBind().isIncomingOnly(), false)) co_return;
  // The assistant itself belongs to the permission pages; until it is there nothing is shown.
  vqx::log::get("App::permissions")->info("the permission assistant is not available in this build");
  co_return;
}

}  // namespace marovane::ui
