#pragma once

#include <string_view>

#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {

Bytes32 sha256(std::string_view bytes);
Bytes32 sha256(const Bytes32& bytes);

// Compares without leaking through timing where the values first differ: scopes are derived
// from the password hash.
bool equal_in_constant_time(const Bytes32& a, const Bytes32& b);

}  // namespace marovane::trusted_devices
