#pragma once

#include <string>

#include "ipc/channel/connection.h"

namespace marovane::ipc {

// Owns one accepted connection: reads messages one at a time and hands them to the request routing.
// On "_service" it is also the gate: a frame that is not `Data`, or any message but the
// configuration sync, ends the connection without a reply.
asio::awaitable<void> serve_ipc_connection(Connection connection, std::string postfix);

}  // namespace marovane::ipc
