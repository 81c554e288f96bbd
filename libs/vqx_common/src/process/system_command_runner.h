#pragma once

#include "process/command_runner.h"

namespace vqx::process {

// The process-wide runner of real commands for the platform the build is for.
const CommandRunner& system_command_runner();

}  // namespace vqx::process
