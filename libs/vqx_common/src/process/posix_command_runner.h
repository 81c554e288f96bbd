#pragma once

#include "process/command_runner.h"

namespace vqx::process {

// Starts the program directly (no shell) with standard input from /dev/null, captures its
// standard output and standard error, and kills it when its time-out passes.
class PosixCommandRunner final : public CommandRunner {
 public:
  CommandResult run(const Command& command) const override;
};

}  // namespace vqx::process
