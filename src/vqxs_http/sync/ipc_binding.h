#pragma once

#include "ipc/channel/dispatcher/ipc_services.h"

namespace marovane::vqxs_http {

// Binds the dispatcher's switch-grant slot: each registration runs to its end on a scheduler
// of its own on the thread the dispatcher gives it.
void bind_switch_grant_service(ipc::IpcServices& services);

}  // namespace marovane::vqxs_http
