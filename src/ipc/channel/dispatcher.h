#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data.h"

namespace marovane::ipc {

// Performs one request and sends at most one reply on the connection it came from; never
// closes the connection. The daemon's channel passes only the configuration sync; other
// requests serve channels of other processes of the product and are not handled here.
asio::awaitable<void> handle_ipc_data(Data request, Connection& connection);

}  // namespace marovane::ipc
