#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

// The one place where a request that arrived on a channel is taken apart: each kind the daemon
// serves goes to the handler that takes its record, so handlers never see the whole family.
namespace marovane::ipc {

// Performs one request with the dispatcher (dispatcher/dispatcher.h). The daemon's channel
// passes only the configuration sync; the other requests serve the user's channels.
asio::awaitable<void> route_ipc_request(Data request, Connection& connection);

// Whether a request may pass the gate of the "_service" channel: the configuration sync only.
bool passes_service_gate(const Data& request);

}  // namespace marovane::ipc
