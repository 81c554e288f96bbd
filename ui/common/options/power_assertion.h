#pragma once

#include <cstdint>
#include <optional>

namespace marovane::ui::platform {

// The system's power assertions that keep the display awake. Only the last call into the
// platform sits here; deciding when to hold one is the wakelock's.
using PowerAssertionId = std::uint32_t;
std::optional<PowerAssertionId> createDisplayAwakeAssertion(const char* reason);
void releasePowerAssertion(PowerAssertionId id);

}  // namespace marovane::ui::platform
