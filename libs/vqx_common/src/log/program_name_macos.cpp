#include <stdlib.h>

#include <filesystem>

#include "log/program_name.h"

namespace vqx::log {

std::string program_base_name() {
  return std::filesystem::path(getprogname()).stem().string();
}

}  // namespace vqx::log
