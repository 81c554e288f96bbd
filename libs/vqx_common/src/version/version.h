#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace vqx::version {

// One signed number per version text, compared with the ordinary integer order: the dotted
// parts before the first '-' are folded as n * 1000 + part, the last part counts ten times,
// and a number between the first and the next '-' is added. Never fails; a part that does
// not read as a decimal integer counts 0; arithmetic wraps. Only versions with the same
// number of parts (each below 1000, the last below 100) compare as expected; use
// compare_versions to order any two versions.
std::int64_t version_number(std::string_view text);

// Orders two version texts part by part as whole numbers, a missing part counting 0 (so 1.3
// comes after 1.2.9 and equals 1.3.0), then by the number after the '-' (absent counts 0).
// Parts are read as version_number reads them. Agrees with version_number wherever that
// number orders correctly.
std::strong_ordering compare_versions(std::string_view left, std::string_view right);

}  // namespace vqx::version
