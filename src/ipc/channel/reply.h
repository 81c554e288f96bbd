#pragma once

#include <source_location>

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

namespace marovane::ipc {

// Sends a handler's reply. A reply that cannot be sent is only noted, with the place in the
// handler that sent it; the request's remaining steps still run.
asio::awaitable<void> send_reply(Connection& connection, Data value, std::source_location where);

}  // namespace marovane::ipc
