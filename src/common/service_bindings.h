#pragma once

#include "ipc/channel/dispatcher/ipc_services.h"

namespace marovane::common {

// Binds the dispatcher's slots of the NAT-type test, the rendezvous latency test and the
// hardware-codec configuration and probe (which starts this very executable).
void bind_common_services(ipc::IpcServices& services);

}  // namespace marovane::common
