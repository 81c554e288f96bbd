#pragma once

namespace marovane::ipc {
struct IpcServices;
}

namespace marovane::privacy_mode {

// Puts the process's privacy-mode service into the dispatcher's table: the current
// implementation's key, the switch of implementation and the turn-off.
void bind_privacy_mode_services(ipc::IpcServices& services);

}  // namespace marovane::privacy_mode
