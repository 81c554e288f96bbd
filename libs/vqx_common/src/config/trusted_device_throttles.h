#pragma once

#include <chrono>

#include "config/log_throttle.h"

namespace vqx::config {

// The trusted-device carry-over's log throttles, one per repeated line. Only
// trusted_device_grants.cpp logs through them; the test hooks start each case from fresh ones.
struct TrustedDeviceThrottles {
  static constexpr auto kInterval = std::chrono::seconds(30);

  LogThrottle grants_field{kInterval};
  LogThrottle invalid_file{kInterval};
  LogThrottle read_failure{kInterval};
};

TrustedDeviceThrottles& trusted_device_throttles();

}  // namespace vqx::config
