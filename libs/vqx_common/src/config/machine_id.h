#pragma once

#include <optional>
#include <string>

namespace vqx::config {

// A new machine ID: the host name with blanks turned into "-" when the built-in switch
// "allow-hostname-as-id" is "Y" and the name can be read, else generate_id's.
std::optional<std::string> make_id();

// The numeric ID of the first interface whose six-byte link-level address is not all zeros:
// its last four bytes as a big-endian number with the top three bits cleared (0..536870911).
// The same address always gives the same ID. None when no such interface is listed.
std::optional<std::string> generate_id();

}  // namespace vqx::config
