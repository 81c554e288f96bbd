#include "process/posix_command_runner.h"
#include "process/system_command_runner.h"

namespace vqx::process {

const CommandRunner& system_command_runner() {
  static const PosixCommandRunner runner;
  return runner;
}

}  // namespace vqx::process
