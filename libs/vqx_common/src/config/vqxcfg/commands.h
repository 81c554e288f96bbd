#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vqx::config::tool {

// Runs one command of the configuration tool over the configuration of the current HOME and
// writes its answer to `out`; usage problems go to `err`. The process exit code.
int run_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace vqx::config::tool
