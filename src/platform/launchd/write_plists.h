#pragma once

#include <string>

#include "base/result.h"

namespace marovane::platform::launchd {

// Writes the daemon's and the agent's launchd definitions for the configured app name, from
// the compiled-in templates, under the relocatable root. Both texts are prepared before either
// file is touched; the daemon's is written first, and its failure leaves the agent's alone.
// The error is one of the fixed texts or the operating system's.
vqx::Result<void, std::string> write_plists();

}  // namespace marovane::platform::launchd
