#pragma once

namespace marovane::ipc {
struct IpcServices;
}

namespace marovane::server::input_service {

// Puts the process's release of held keys into the dispatcher's table.
void bind_input_services(ipc::IpcServices& services);

}  // namespace marovane::server::input_service
