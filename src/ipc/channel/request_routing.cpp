#include "ipc/channel/request_routing.h"

#include "ipc/channel/dispatcher/dispatcher.h"
#include "ipc/data.h"

namespace marovane::ipc {

asio::awaitable<void> route_ipc_request(Data request, Connection& connection) {
  co_await handle_ipc_data(std::move(request), connection);
}

bool passes_service_gate(const Data& request) { return std::holds_alternative<data::SyncConfig>(request); }

}  // namespace marovane::ipc
