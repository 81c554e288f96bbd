#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The one folder every fixed path of the daemon (/Library, /var/root, /tmp, /Applications,
// /dev/console) is resolved under. It is "/" in a real installation; tests point it at a
// temporary folder so that nothing they start writes outside it.
namespace marovane::platform {

// The environment variable read once at start-up.
inline constexpr const char* kRootEnvironmentVariable = "MAROVANE_ROOT";

std::filesystem::path root_dir();

// `absolute_path` (which starts with "/") below the root; unchanged while the root is "/".
std::filesystem::path resolve(std::string_view absolute_path);

// Sets the root and points the configuration's home folder at root's home (/var/root) and
// the IPC folders' "/tmp" under it.
void install_root(const std::filesystem::path& root);

// install_root with the environment variable's folder when it is set and not empty, else "/".
void install_root_from_environment();

}  // namespace marovane::platform
