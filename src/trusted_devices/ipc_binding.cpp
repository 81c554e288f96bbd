#include "trusted_devices/ipc_binding.h"

#include "ipc/channel/dispatcher/ipc_services.h"
#include "trusted_devices/config.h"
#include "trusted_devices/policy.h"

namespace marovane::trusted_devices {

void bind_trusted_device_option_functions(ipc::IpcServices& services) {
  services.effective_options_snapshot = [](ipc::StringMap options) {
    return effective_options_snapshot(std::move(options));
  };
  services.trusted_device_auth_options_changed = [](const ipc::StringMap& current, const ipc::StringMap& proposed) {
    return trusted_device_auth_options_changed(current, proposed);
  };
}

}  // namespace marovane::trusted_devices
