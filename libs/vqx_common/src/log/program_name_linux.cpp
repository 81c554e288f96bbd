#include <cerrno>
#include <filesystem>

#include "log/program_name.h"

namespace vqx::log {

std::string program_base_name() {
  return std::filesystem::path(program_invocation_name).stem().string();
}

}  // namespace vqx::log
