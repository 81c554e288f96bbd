#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// Reading the XML property lists of bundles and launchd jobs: an Info.plist's identifier and
// version, a job definition's keys.
namespace marovane::platform::plist {

// The value under `key` in the top-level dictionary of the XML property list `xml`, as text:
// a string as it stands (entities decoded), an integer or a real as written, a boolean as
// "true" or "false". Fails with a reason when the text is no XML property list, has no such
// key, or the value is an array, a dictionary or data.
vqx::Result<std::string, std::string> top_level_value(std::string_view xml, std::string_view key);

// The strings of the array under `key` in the top-level dictionary, in order.
vqx::Result<std::vector<std::string>, std::string> top_level_strings(std::string_view xml, std::string_view key);

// The same from a file.
vqx::Result<std::string, std::string> top_level_value_of_file(const std::string& path, std::string_view key);

}  // namespace marovane::platform::plist
