#pragma once

#include <functional>
#include <string>

#include "stream/asio.h"
#include "stream/io_result.h"

namespace marovane::service {

// Binds the channel's listener and accepts for ever: each peer of a protected channel is
// checked before anything is read from it, and each admitted connection is served by a task of
// its own. Completes only when the bind fails, with that error. `on_listening` runs once the
// socket is bound.
boost::asio::awaitable<vqx::stream::Status> run_ipc_server(std::string postfix,
                                                            std::function<void()> on_listening = {});

// Builds the single-threaded runtime on the calling thread and blocks on run_ipc_server.
vqx::stream::Status run_ipc_server_blocking(const std::string& postfix, std::function<void()> on_listening = {});

}  // namespace marovane::service
