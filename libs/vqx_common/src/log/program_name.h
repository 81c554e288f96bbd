#pragma once

#include <string>

namespace vqx::log {

// The file stem of the program's first command-line argument ("service" for the daemon), which
// names its log files. The platform's implementation, chosen by the build.
std::string program_base_name();

}  // namespace vqx::log
