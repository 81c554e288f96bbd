#pragma once

#include "ipc/channel/connection.h"
#include "ipc/channel/reply_site.h"
#include "ipc/data_fwd.h"

namespace marovane::ipc {

// Sends a handler's reply. A reply that cannot be sent is only noted, with the place in the
// handler that sent it; the request's remaining steps still run.
asio::awaitable<void> send_reply(Connection& connection, Data value, ReplySite where);

}  // namespace marovane::ipc
