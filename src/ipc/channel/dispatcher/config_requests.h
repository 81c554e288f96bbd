#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

namespace marovane::ipc {

// "Config" [name, null] answers the named value; [name, value] sets it. Secrets are never
// logged: lines name the item only.
asio::awaitable<void> handle_config_request(data::Config request, Connection& connection);

}  // namespace marovane::ipc
