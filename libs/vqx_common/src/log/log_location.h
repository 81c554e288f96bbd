#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vqx::log {

inline constexpr std::string_view kDefaultApplicationName = "Marovane";

// The user's home folder (config::home_dir): its override, else HOME when it is set and not
// empty, else the user database's entry of the real user; empty when none gives one.
std::filesystem::path home_dir();

// The application's log folder: <home>/Library/Logs/<app name in force> (config::log_dir).
std::filesystem::path log_dir();

// The file stem of the program's first command-line argument ("service" for the daemon).
std::string program_base_name();

}  // namespace vqx::log
