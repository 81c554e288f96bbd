#pragma once

#include "config/config2.h"

namespace vqx::config {

// Replaces the whole process-wide Config2 with `record` and stores it, when any field differs
// (the daemon's configuration sync). True when it changed; nothing is written otherwise.
bool store_config2_with_grants(const Config2& record);

}  // namespace vqx::config
