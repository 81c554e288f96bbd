#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "base/result.h"

namespace marovane::platform {

// Starts `argv` (an absolute program path first) on its own: standard input, output and error
// on the null device, in a new process group of its own, with this process's environment. It
// is neither waited for nor signalled; the result is its pid or why it could not start.
vqx::Result<pid_t, std::string> spawn_detached(const std::vector<std::string>& argv);

}  // namespace marovane::platform
