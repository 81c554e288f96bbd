#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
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

// The user that owns what the daemon makes and checks as root (the update lock, its working
// folders, the installed bundle): root itself for the real root, the effective user under a
// relocated one, so that a test's installation belongs to the test's user.
uid_t root_uid();
gid_t root_gid();
// The owner as chown takes it: "root:wheel" for the real root, "<uid>:<gid>" under a relocated one.
std::string root_owner_text();

}  // namespace marovane::platform
