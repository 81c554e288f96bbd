#pragma once

#include <memory>

namespace marovane::ui {

// Keeps the display awake while on.
class Wakelock {
 public:
  virtual ~Wakelock() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
};

// The platform's wakelock: a power assertion that stops the display from sleeping.
std::unique_ptr<Wakelock> makeDisplayWakelock();

}  // namespace marovane::ui
