#pragma once

#include <map>
#include <string>
#include <string_view>

// The process's snapshot of the merged options, taken at its first use and never refreshed:
// options changed later are not seen through it.
namespace marovane::common {

// A copy of the snapshot.
std::map<std::string, std::string> shared_options();

// The value under the key in the snapshot, or the empty text.
std::string lookup_shared_option(std::string_view key);

// Forgets the snapshot, so the next use takes a new one (for tests).
void reset_shared_options_for_tests();

}  // namespace marovane::common
