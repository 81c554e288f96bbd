#pragma once

#include <string>

namespace marovane::standin {

// The answer of main_test_if_valid_server for an address the stand-in cannot reach: ""
// when the text is a usable address (empty, a host or IPv4 address, or a bracketed IPv6
// address, each with an optional port from 1 to 65535), else kInvalidServerAddress.
inline constexpr const char* kInvalidServerAddress = "Invalid server address";
std::string checkServerAddress(const std::string& address);

}  // namespace marovane::standin
