#pragma once

#include <string>

#include "base/result.h"
#include "config/config2.h"

namespace vqx::config {

// Replaces the whole process-wide Config2 with `record` and stores it, when any field differs
// (the daemon's configuration sync). True when it changed, false when nothing differed (and
// nothing is written); when the store fails the record keeps its old values and the failure's
// text is given.
Result<bool, std::string> store_config2_with_grants(const Config2& record);

}  // namespace vqx::config
