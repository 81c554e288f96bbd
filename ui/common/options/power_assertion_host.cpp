#include <atomic>

#include "common/options/power_assertion.h"

namespace marovane::ui::platform {

// This host has no power-management service to ask; the assertions are numbered so the
// wakelock's own bookkeeping runs exactly as on the product's platform.
std::optional<PowerAssertionId> createDisplayAwakeAssertion(const char*) {
  static std::atomic<PowerAssertionId> next{1};
  return next++;
}

void releasePowerAssertion(PowerAssertionId) {}

}  // namespace marovane::ui::platform
