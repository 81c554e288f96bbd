#pragma once

#include <string>
#include <string_view>

namespace vqx::socket_client {

// The rendezvous host the account server is derived from: `custom` (the option
// "custom-rendezvous-server") when it is not empty, else the brand's rendezvous host, else "".
std::string get_custom_rendezvous_server(std::string_view custom);

// The account server's address, "" meaning that there is none:
// - none at all while the built-in "register-device" is "N";
// - else `api` (the option "api-server") when it is not empty;
// - else, from the rendezvous host, "http://" and the host with its port lowered by 2, or the
//   host (an IPv6 literal bracketed) and ":21114" when it names no port;
// - else `default_address`.
// One trailing "/" is dropped, and ":21114" is taken out of an https address that ends with it
// unless the built-in "allow-https-21114" is "Y".
std::string derive_api_server_url(std::string_view api, std::string_view custom, std::string_view default_address);

}  // namespace vqx::socket_client
