#pragma once

#include <string>
#include <string_view>

// Where this installation's account server is, and which requests may reach it through the
// rendezvous server.
namespace marovane::common {

// The built-in switch under the key, or "" when the build sets none.
std::string get_builtin_option(std::string_view key);

// The account server's address from the shared options "api-server" and
// "custom-rendezvous-server", else the brand's default; "" when the build switches the account
// server off.
std::string account_server_address();

// Whether a request to `url` may go over the rendezvous server: only when it goes to this
// installation's own account server (the same host; scheme, port and path aside), and never to
// the public service.
bool is_tcp_proxy_eligible(std::string_view url);

}  // namespace marovane::common
