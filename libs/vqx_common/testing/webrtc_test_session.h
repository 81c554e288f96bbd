#pragma once

#include "stream/asio.h"

namespace vqx::webrtc::testing {

namespace asio = boost::asio;

// Serves one signalling connection of rendezvous_test_server --webrtc: answers the offer that
// comes first, exchanges candidates, then answers NAT tests with the signalling connection's
// source port and echoes every other frame, printing a line about each.
asio::awaitable<void> webrtc_session(asio::ip::tcp::socket socket);

}  // namespace vqx::webrtc::testing
