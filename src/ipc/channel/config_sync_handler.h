#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

namespace marovane::ipc {

// "SyncConfig" on the daemon's channel: with a pair, the pair is stored as root's records and
// the request answered with an empty "SyncConfig", or with "SecurityConfigError" when it could
// not be stored; without one, root's pair is sent back.
asio::awaitable<void> handle_sync_config(data::SyncConfig request, Connection& connection);

}  // namespace marovane::ipc
