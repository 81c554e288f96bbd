#pragma once

#include <string>
#include <string_view>

#include "stream/asio.h"

// Registers a switch grant with the account server: the device's ID, a verifier derived from
// the switch UUID (the server never learns the UUID itself), a timestamp and the device key's
// Ed25519 signature over the three. The outcome is only logged.
namespace marovane::vqxs_http {

namespace asio = boost::asio;

// Base64 of SHA-256 of the verifier label, a zero byte and Base64 of SHA-256 of the UUID text.
std::string switch_code_verifier(std::string_view switch_uuid);

// Posts the registration to the account server's "/api/switch-grant"; a rejection that names
// the server's time is retried once with that time. Nothing is sent without an account server
// of this installation's own.
asio::awaitable<void> register_switch_grant(std::string switch_uuid);

}  // namespace marovane::vqxs_http
