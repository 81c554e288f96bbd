#include "trusted_devices/ipc_binding.h"

#include "ipc/channel/dispatcher/ipc_services.h"
#include "trusted_devices/config.h"
#include "trusted_devices/credential_changes.h"
#include "trusted_devices/management.h"
#include "trusted_devices/option_policy.h"
#include "trusted_devices/policy.h"

namespace marovane::trusted_devices {

void bind_trusted_device_services(ipc::IpcServices& services) {
  services.effective_options_snapshot = [](ipc::StringMap options) {
    return effective_options_snapshot(std::move(options));
  };
  services.trusted_device_auth_options_changed = [](const ipc::StringMap& current, const ipc::StringMap& proposed) {
    return trusted_device_auth_options_changed(current, proposed);
  };
  services.run_permanent_password_job = [](const std::string& password, bool check) {
    return set_permanent_password_with_grants(password, check);
  };
  services.run_salt_job = [](const std::string& salt, bool differs) { return set_salt_with_grants(salt, differs); };
  services.apply_trusted_device_policy = [](const ipc::StringMap& options, bool auth_options_changed) {
    return apply_trusted_device_policy(options, auth_options_changed);
  };
  services.run_trusted_device_job = [](const ipc::TrustedDeviceCommand& command) {
    return run_trusted_device_job(command);
  };
}

}  // namespace marovane::trusted_devices
