#pragma once

#include <string>

#include "base/result.h"
#include "process/command_runner.h"

namespace marovane::platform {

// What a caller of make_private_directory says when mktemp fails it.
struct MktempMessages {
  std::string failed_prefix;   // followed by mktemp's error output; "" when its status is not examined
  std::string invalid_prefix;  // followed by the decoding error of output that is not UTF-8
  std::string empty;           // for output that is blank
};

// A private folder (mode 0700, this process's owner) made by the system's mktemp from
// `template_path`: its output trimmed of blanks. A mktemp that cannot start gives its reason.
vqx::Result<std::string, std::string> make_private_directory(const vqx::process::CommandRunner& runner,
                                                             const std::string& template_path,
                                                             const MktempMessages& messages);

}  // namespace marovane::platform
