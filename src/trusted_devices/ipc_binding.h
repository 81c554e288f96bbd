#pragma once

namespace marovane::ipc {
struct IpcServices;
}

namespace marovane::trusted_devices {

// Puts the trusted-device option functions into the dispatcher's table of services.
void bind_trusted_device_option_functions(ipc::IpcServices& services);

}  // namespace marovane::trusted_devices
