#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "process/command_runner.h"

namespace vqx::process {

// A runner for tests: answers each program and argument list with the result it was given
// and records every command it was asked to run. Unknown commands fail to start, as a
// missing program would.
class FakeCommandRunner final : public CommandRunner {
 public:
  void answer(std::filesystem::path program, std::vector<std::string> args, CommandResult result);
  CommandResult run(const Command& command) const override;
  std::vector<Command> calls() const;

 private:
  struct Answer {
    std::filesystem::path program;
    std::vector<std::string> args;
    CommandResult result;
  };

  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
  mutable std::vector<Command> calls_;
};

}  // namespace vqx::process
