#include <optional>

#include "common/options/power_assertion.h"
#include "common/options/wakelock.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

class DisplayWakelock : public Wakelock {
 public:
  ~DisplayWakelock() override { disable(); }

  void enable() override {
    if (assertion_) return;
    assertion_ = platform::createDisplayAwakeAssertion("Outgoing remote session");
    if (!assertion_) vqx::log::get("App::options")->warn("Failed to keep the display awake");
  }

  void disable() override {
    if (!assertion_) return;
    platform::releasePowerAssertion(*assertion_);
    assertion_.reset();
  }

 private:
  std::optional<platform::PowerAssertionId> assertion_;
};

}  // namespace

std::unique_ptr<Wakelock> makeDisplayWakelock() { return std::make_unique<DisplayWakelock>(); }

}  // namespace marovane::ui
