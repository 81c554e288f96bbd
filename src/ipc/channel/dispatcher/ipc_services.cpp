#include "ipc/channel/dispatcher/ipc_services.h"

namespace marovane::ipc {

IpcServices& ipc_services() {
  static IpcServices services;
  return services;
}

std::string service_unavailable(std::string_view service) {
  return std::string(service) + " is not available in this build";
}

}  // namespace marovane::ipc
