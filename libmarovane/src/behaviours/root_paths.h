#pragma once

#include <filesystem>
#include <string_view>

namespace marovane::standin {

// The environment variable that relocates every fixed path of this machine (/Applications,
// /Library, /tmp) below one folder, as the daemon reads it.
inline constexpr const char* kRootVariable = "MAROVANE_ROOT";

// The folder the fixed paths resolve under: MAROVANE_ROOT when it is set and not empty, else
// "/". A test process (MAROVANE_TEST=1) that sets none gets a folder inside its own home, so
// that no test installs into the machine's real /Applications.
std::filesystem::path standinRoot();

// `absolute` (which starts with "/") below the root.
std::filesystem::path underRoot(std::string_view absolute);

}  // namespace marovane::standin
