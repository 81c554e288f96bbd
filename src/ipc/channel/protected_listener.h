#pragma once

#include <string>

#include "ipc/channel/connection.h"

namespace marovane::ipc {

using LocalAcceptor = asio::local::stream_protocol::acceptor;

// Turns a channel postfix into a listening socket that is safe to serve from root: the socket
// folder made safe without following links, a live server left alone (the bind then fails with
// address-in-use and nothing is removed), a stale socket removed, the socket's mode set and the
// process id recorded beside it.
asio::awaitable<vqx::stream::IoResult<LocalAcceptor>> bind_ipc_listener(std::string postfix);

// True when a live server of this process's user answers on the channel's socket.
asio::awaitable<bool> probe_ipc_server(std::string postfix);

}  // namespace marovane::ipc
