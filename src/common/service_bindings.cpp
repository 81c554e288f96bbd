#include "common/service_bindings.h"

#include "common/nat_test.h"
#include "common/rendezvous_latency.h"
#include "hwcodec/hwcodec_check.h"
#include "hwcodec/hwcodec_store.h"
#include "platform/clock.h"
#include "platform/process_info.h"

namespace marovane::common {

void bind_common_services(ipc::IpcServices& services) {
  services.start_nat_test = start_nat_type_test;
  services.test_rendezvous_servers = run_rendezvous_latency_test;
  services.set_hwcodec_config = [](const std::string& json) { quarn::hwcodec::set_hwcodec_config(json); };
  services.get_hwcodec_config = quarn::hwcodec::get_hwcodec_config;
  services.start_hwcodec_check = quarn::hwcodec::start_hwcodec_check;
  auto environment = quarn::hwcodec::system_check_environment([]() -> std::optional<std::filesystem::path> {
    auto path = platform::current_executable_path();
    if (!path) return std::nullopt;
    return std::filesystem::path(*path);
  });
  environment.sleep = [](std::chrono::milliseconds duration) { platform::clock().sleep_for(duration); };
  quarn::hwcodec::bind_check_environment(std::move(environment));
}

}  // namespace marovane::common
