#include <stdlib.h>

#include "log/log_location.h"

namespace vqx::log {

std::string program_base_name() {
  return std::filesystem::path(getprogname()).stem().string();
}

}  // namespace vqx::log
