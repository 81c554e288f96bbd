#pragma once

#include <optional>
#include <string>

namespace marovane::platform::launchd {

// The bundle identifier of the running program's main bundle, with invalid UTF-8 replaced;
// nothing when the program has no bundle or its bundle no identifier. On macOS the system's
// bundle object answers; elsewhere a program counts as bundled when its executable lies in
// "<Name>.app/Contents/MacOS", and the identifier is the CFBundleIdentifier of that bundle's
// Contents/Info.plist.
std::optional<std::string> main_bundle_identifier();

// The identifier of the bundle an executable at `executable_path` belongs to, by that rule.
std::optional<std::string> bundle_identifier_of_executable(const std::string& executable_path);

}  // namespace marovane::platform::launchd
