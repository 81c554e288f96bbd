#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

namespace marovane::ipc {

// Performs one request and sends at most one reply on the connection it came from; never
// closes the connection. Variants that only pass between other processes are left alone: no
// reply and no log line. "Close" ends the process.
asio::awaitable<void> handle_ipc_data(Data request, Connection& connection);

}  // namespace marovane::ipc
