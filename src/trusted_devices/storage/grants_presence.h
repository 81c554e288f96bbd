#pragma once

#include <string>

#include "base/result.h"

namespace marovane::trusted_devices {

// Whether the Config2 file holds grants: a `trusted_devices_v2` value, or else a non-empty older
// list. Read from the file at the moment of the call; the caller holds the storage lock.
vqx::Result<bool, std::string> trusted_device_grants_stored();

}  // namespace marovane::trusted_devices
