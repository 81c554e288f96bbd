#pragma once

#include <string>

#include "stream/asio.h"

// The rendezvous-server latency test: every configured server is connected to at once, and the
// fastest one becomes the stored rendezvous server.
namespace marovane::common {

namespace asio = boost::asio;

// The test (the dispatcher runs it on a detached thread of its own): with two or more
// candidates, one measurement each on this thread's own scheduler, then the latency map is
// emptied.
void run_rendezvous_latency_test();

// Times one connect (microseconds; -1 when it failed) and records it.
asio::awaitable<void> measure_rendezvous_latency(std::string server);

}  // namespace marovane::common
