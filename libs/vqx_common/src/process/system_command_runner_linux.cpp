#include "process/linux_network_tools.h"
#include "process/posix_command_runner.h"
#include "process/system_command_runner.h"

namespace vqx::process {

// Linux has neither route's "get" form nor networksetup; their questions are answered from
// the kernel's tables in the shapes the daemon parses, and every other command runs for real.
const CommandRunner& system_command_runner() {
  static const PosixCommandRunner posix;
  static const LinuxNetworkToolsRunner runner(posix);
  return runner;
}

}  // namespace vqx::process
