#include "server/input_service/ipc_binding.h"

#include "ipc/channel/dispatcher/ipc_services.h"
#include "server/input_service/input_service.h"

namespace marovane::server::input_service {

void bind_input_services(ipc::IpcServices& services) {
  services.release_pressed_keys = [](bool at_exit) { input_service().release_pressed_keys(at_exit); };
  services.wait_for_key_ups = [](std::chrono::milliseconds limit) {
    return input_service().wait_for_queued_key_ups(limit);
  };
}

}  // namespace marovane::server::input_service
