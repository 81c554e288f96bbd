#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/account_server/request_types.h"
#include "protos/rendezvous_records.h"
#include "stream/asio.h"

// One HTTP request carried to the account server through the rendezvous server: a connection
// of its own, secured by the signed key exchange, one HttpProxyRequest and the one answer.
namespace marovane::common {

namespace asio = boost::asio;

// The rendezvous server's public key: the option "key", else the brand's built-in one.
std::string get_rendezvous_server_key();

// Sends the request (the method upper-cased, the URL's path and query, the headers in order
// and the body) and returns the server's HttpProxyResponse. Connecting may take 18 s, the
// key exchange's receive and send 18 s each, and the whole call 36 s, on the daemon's clock.
asio::awaitable<vqx::Result<vqx::protos::HttpProxyResponse, RequestError>> send_http_via_tcp_proxy(
    std::vector<vqx::protos::HttpHeader> headers, std::string_view method, std::string_view url,
    std::span<const std::uint8_t> body);

// Forgets the throttle of the heartbeat's debug line (for tests).
void reset_tcp_proxy_throttle_for_tests();

}  // namespace marovane::common
