#pragma once

namespace marovane::ipc {
struct IpcServices;
}

namespace marovane::trusted_devices {

// Puts the trusted-device option functions and jobs (password, salt, option policy,
// management) into the dispatcher's table of services.
void bind_trusted_device_services(ipc::IpcServices& services);

}  // namespace marovane::trusted_devices
