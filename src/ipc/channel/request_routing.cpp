#include "ipc/channel/request_routing.h"

#include "ipc/channel/config_sync_handler.h"
#include "ipc/data.h"
#include "log/log.h"

namespace marovane::ipc {

asio::awaitable<void> route_ipc_request(Data request, Connection& connection) {
  if (auto* sync = std::get_if<data::SyncConfig>(&request)) {
    co_await handle_sync_config(std::move(*sync), connection);
    co_return;
  }
  VQX_TRACE(vqx::log::get("libmarovane::ipc"), "ipc request {} not served by this process", variant_name(request));
}

bool passes_service_gate(const Data& request) { return std::holds_alternative<data::SyncConfig>(request); }

}  // namespace marovane::ipc
