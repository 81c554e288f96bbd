#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vqx::config {

// The preference folder (Library/Preferences/<org>.<app> of the home folder, blanks in the
// folder name turned into "-") joined with `sub_path`: an absolute sub-path replaces the
// folder, the empty one gives the folder followed by "/". Empty when there is no home folder.
std::filesystem::path config_dir(std::string_view sub_path);

// The configuration file of the app with this suffix ("" Config, "2" Config2, "_local",
// "_hwcodec"): the app name followed by the suffix and ".toml", in config_dir. Empty when
// there is no home folder.
std::filesystem::path config_file_path(std::string_view suffix);

// The log folder: Library/Logs/<app name> of the home folder; empty when there is no home
// folder.
std::filesystem::path log_dir();

// The folder of an IPC socket: "/tmp/<app name>-service" for the daemon's channels ("_service"
// and every postfix beginning "_uinput_"), else "/tmp/<app name>-<uid>". Nothing is created.
std::string ipc_dir(std::uint32_t uid, std::string_view postfix);

// The socket path of a channel for this process's effective user: ipc_dir joined with "ipc"
// followed by the postfix; "" when the path is not UTF-8.
std::string ipc_path(std::string_view postfix);

// Moves the "/tmp" that IPC folders start from (tests keep their sockets in their own
// folder); nullopt goes back to "/tmp".
void set_ipc_root_override(std::optional<std::filesystem::path> root);

}  // namespace vqx::config
