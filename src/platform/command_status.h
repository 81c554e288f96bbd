#pragma once

#include <string>

#include "process/command_runner.h"

namespace marovane::platform {

// How a command ended, as the daemon's messages word it: "exit status: N", "signal: N",
// "timed out", or why it could not start.
std::string exit_status_text(const vqx::process::CommandResult& result);

// The command's standard error as text (invalid UTF-8 replaced), blanks trimmed at both ends.
std::string trimmed_error_output(const vqx::process::CommandResult& result);

// Blanks (spaces, tabs, line ends) trimmed at both ends.
std::string trim_blanks(std::string_view text);

}  // namespace marovane::platform
