#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ipc/channel/connection.h"

namespace marovane::ipc {

// Opens a connection to the socket at `path`, giving up when `milliseconds` pass first. The
// server is not checked here: callers that trust what it says check its uid themselves.
asio::awaitable<vqx::stream::IoResult<Connection>> connect_ipc_endpoint(std::string path, std::uint64_t milliseconds);

// The same for the socket of a channel of this process's user (config::ipc_path).
asio::awaitable<vqx::stream::IoResult<Connection>> ipc_connect(std::uint64_t milliseconds, std::string_view postfix);

}  // namespace marovane::ipc
