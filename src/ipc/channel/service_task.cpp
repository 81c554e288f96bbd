#include "ipc/channel/service_task.h"

#include "ipc/channel/postfix.h"
#include "ipc/channel/request_routing.h"
#include "ipc/data.h"
#include "log/log.h"

namespace marovane::ipc {

asio::awaitable<void> serve_ipc_connection(Connection connection, std::string postfix) {
  const auto log = vqx::log::get("libmarovane::ipc");
  const bool gated = postfix == kServicePostfix;
  for (;;) {
    auto message = co_await connection.next();
    if (!message.ok()) {
      VQX_TRACE(log, "ipc '{}' connection closed: {}", postfix, message.error().message());
      co_return;
    }
    if (!message.value()) {
      if (gated) co_return;
      continue;
    }
    Data& value = *message.value();
    if (gated && !passes_service_gate(value)) {
      if (log->should_log(spdlog::level::warn)) {
        const auto uid = connection.peer_uid();
        VQX_WARN(log,
                 "Rejected non-sync data on protected _service IPC channel: postfix={}, data_kind=Discriminant({}), "
                 "peer_uid={}",
                 postfix, value.index(), uid ? "Some(" + std::to_string(*uid) + ")" : std::string("None"));
      }
      co_return;
    }
    co_await route_ipc_request(std::move(value), connection);
  }
}

}  // namespace marovane::ipc
