#pragma once

#include <filesystem>
#include <string>

namespace vqx::log {

// The application's log folder: <home>/Library/Logs/<app name in force> (config::log_dir).
std::filesystem::path log_dir();

// The file stem of the program's first command-line argument ("service" for the daemon).
std::string program_base_name();

}  // namespace vqx::log
