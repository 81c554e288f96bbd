#include "vqxs_http/sync/ipc_binding.h"

#include "common/own_scheduler.h"
#include "vqxs_http/sync/switch_grant.h"

namespace marovane::vqxs_http {

void bind_switch_grant_service(ipc::IpcServices& services) {
  services.register_switch_grant = [](const std::string& uuid) -> std::optional<std::string> {
    common::run_on_own_scheduler(register_switch_grant(uuid));
    return std::nullopt;
  };
}

}  // namespace marovane::vqxs_http
