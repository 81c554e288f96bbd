#pragma once

#include <string>

namespace marovane::standin {

// The answer of main_test_if_valid_server for an address the stand-in cannot reach: ""
// when the text is a usable address (empty, a host or IPv4 address, or a bracketed IPv6
// address, each with an optional port from 1 to 65535), else kInvalidServerAddress.
inline constexpr const char* kInvalidServerAddress = "Invalid server address";
std::string checkServerAddress(const std::string& address);

// The account server this core talks to, derived from the options "api-server" and
// "custom-rendezvous-server" as the core derives it; "" when there is none. The stand-in knows
// no public account service: with neither option set (and no brand host) there is none, so a
// test never reaches beyond this machine.
std::string accountServerAddress();
// The same for typed values that are not stored yet: the API server and the ID server.
std::string accountServerAddress(const std::string& api, const std::string& idServer);

}  // namespace marovane::standin
