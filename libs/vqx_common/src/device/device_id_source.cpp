#include "device/device_id_source.h"

namespace vqx::device {

// Until the configuration records are linked in, the machine has no ID of its own here and
// the ID field of the facts is all spaces.
std::string current_device_id() { return {}; }

}  // namespace vqx::device
