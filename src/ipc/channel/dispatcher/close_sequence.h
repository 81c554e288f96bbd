#pragma once

#include "stream/asio.h"

// The "Close" request: held keys are released, privacy mode ends in the user's server, and the
// main process removes its socket and relaunches the app before it goes.
namespace marovane::ipc {

namespace asio = boost::asio;

// The process's first argument is "--server".
bool started_as_server();
// The process has no first argument or one that does not begin with "--".
bool started_as_main();

// Releases the keys still held down, once per process, and waits (at most 1 s) for their
// key-ups to run.
void fix_key_down_timeout_at_exit();

// Ends the process with status 255; never returns.
asio::awaitable<void> run_close_sequence();

}  // namespace marovane::ipc
