#include "process/command_runner.h"

#include <utility>

namespace vqx::process {

CommandResult CommandResult::exited(int code, std::string out, std::string err) {
  CommandResult result;
  result.status = Status::Exited;
  result.exit_code = code;
  result.out = std::move(out);
  result.err = std::move(err);
  return result;
}

CommandResult CommandResult::failed_to_start(std::string why) {
  CommandResult result;
  result.status = Status::FailedToStart;
  result.error = std::move(why);
  return result;
}

}  // namespace vqx::process
