#include "desktop/pages/server_page/cm_env.h"

#include "common/orlena_permissions/orlena_permissions.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/server_page/click_guard.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_ffi.h"
#include "models/server_model/server_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

CmEnv::CmEnv(WindowContext& context, ServerModel& server, std::shared_ptr<FFI> global)
    : permissionsPrompt(showOrlenaConnectionPermissions),
      context_(context),
      server_(server),
      global_(global),
      translator_(coreTranslate(context.platformFFI().ffiBind()), context.platformFFI().localeName()) {}

bridge::MarovaneImpl& CmEnv::bridge() const { return context_.platformFFI().ffiBind(); }

UiClock CmEnv::clock() const { return context_.clock(); }

ChatModel* CmEnv::chat() const {
  auto ffi = global_.lock();
  return ffi ? &ffi->chatModel() : nullptr;
}

CmFileModel* CmEnv::cmFiles() const {
  auto ffi = global_.lock();
  return ffi ? &ffi->cmFileModel() : nullptr;
}

void CmEnv::guarded(int clientId, std::function<void()> action) const {
  std::weak_ptr<const CmEnv> alive = weak_from_this();
  auto run = [alive, action = std::move(action)] {
    if (alive.lock()) action();
  };
  // The environment goes with the window's page, before the window's bridge.
  bridge::runLogged(checkClickTime(bridge(), clock(), clientId, std::move(run), [alive] { return !alive.expired(); }),
                    "checkClickTime");
}

}  // namespace marovane::ui
