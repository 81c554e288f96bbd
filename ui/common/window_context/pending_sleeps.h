#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "base/ui_clock.h"

namespace marovane::ui {

// The sleeps of one owner (a window) on its clock. `gate` hands out the clock with each sleep
// turned into a one-shot gate that the underlying clock's `later` opens through a weak
// reference. While a gate is shut its coroutine is on the owner's list; `release` frees each
// of them with the coroutines that wait on it alone (TaskFrame::releaseWithWaiters), never
// resuming them, so what their frames hold (sessions, models, the core's objects) goes while
// everything it may touch still exists. A gate that opens after its owner went finds nothing,
// and a sleep begun after the owner went never ends, touches nothing and is freed with its task.
//
// Used on the owner's UI thread only.
class PendingSleeps {
 public:
  PendingSleeps();
  // Releases what still sleeps.
  ~PendingSleeps();
  PendingSleeps(const PendingSleeps&) = delete;
  PendingSleeps& operator=(const PendingSleeps&) = delete;

  // `clock` with its sleeps kept here and its delayed steps run only while they are not stopped;
  // its time is the clock's own.
  UiClock gate(UiClock clock) const;
  // From now on no delayed step of a gated clock runs; sleeps still end.
  void stopDelayedSteps();
  // Releases every sleep that has not ended; later sleeps are kept again.
  void release();
  std::size_t sleeping() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace marovane::ui
