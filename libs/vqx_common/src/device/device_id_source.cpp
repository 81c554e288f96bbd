#include "device/device_id_source.h"

#include "config/config.h"

namespace vqx::device {

std::string current_device_id() { return config::Config::get_id(); }

}  // namespace vqx::device
