#pragma once

#include <string>

namespace vqx::device {

// This machine's ID as the configuration keeps it (made and stored when none exists yet).
std::string current_device_id();

}  // namespace vqx::device
