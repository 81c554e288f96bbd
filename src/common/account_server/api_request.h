#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/account_server/request_types.h"
#include "protos/rendezvous_records.h"
#include "stream/asio.h"

// POST requests to the account server that survive a server HTTP cannot reach: the request goes
// directly first and, when that fails or the server answers 500 or more, once more through the
// rendezvous server, which forwards it. Only requests to this installation's own account
// server take that second path.
namespace marovane::common {

namespace asio = boost::asio;

// The body of the answer (any status below 500 included) or the error. A header line
// ("Name: value", or "") goes with the request.
asio::awaitable<RequestResult> http_request_with_tcp_fallback(std::string url, std::string body,
                                                              std::string_view header_line);

// One direct POST with the TLS choices remembered for the server (or for the HTTPS proxy in
// front of an http:// URL); the status and the body, or the error.
asio::awaitable<DirectOutcome> http_post_direct(std::string url, std::string body, std::string_view header_line);

// One POST through the rendezvous server; the forwarded answer's body, or the error.
asio::awaitable<RequestResult> post_via_tcp_proxy(std::string url, std::string body, std::string_view header_line);

// The headers of a forwarded request: the caller's header (split at its first ": "), with
// "Content-Type: application/json" in front unless the caller's header is the content type.
std::vector<vqx::protos::HttpHeader> build_proxy_headers(std::string_view header_line);

// Forgets the throttles of the heartbeat's warnings (for tests).
void reset_account_request_throttles_for_tests();

}  // namespace marovane::common
