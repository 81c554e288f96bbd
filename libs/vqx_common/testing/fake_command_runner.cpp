#include "vqx_common/testing/fake_command_runner.h"

#include <utility>

namespace vqx::process {

void FakeCommandRunner::answer(std::filesystem::path program, std::vector<std::string> args,
                               CommandResult result) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(program), std::move(args), std::move(result)});
}

CommandResult FakeCommandRunner::run(const Command& command) const {
  std::lock_guard lock(mutex_);
  calls_.push_back(command);
  for (const auto& answer : answers_) {
    if (answer.program == command.program && answer.args == command.args) return answer.result;
  }
  return CommandResult::failed_to_start("No such file or directory");
}

std::vector<Command> FakeCommandRunner::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace vqx::process
