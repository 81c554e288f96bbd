#include "common/window_context/pending_sleeps.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "generated_bridge/task_frame.h"

namespace marovane::ui {

using Later = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

struct PendingSleeps::State {
  std::map<std::uint64_t, bridge::TaskFrame> shut;
  std::uint64_t nextId = 0;
  bool delayedStepsStopped = false;

  // Wakes the gate's coroutine unless its owner released it meanwhile.
  static void open(const std::weak_ptr<State>& weak, std::uint64_t id) {
    auto state = weak.lock();
    if (!state) return;
    auto it = state->shut.find(id);
    if (it == state->shut.end()) return;
    const std::coroutine_handle<> sleeper = it->second.handle();
    state->shut.erase(it);
    sleeper.resume();
  }
};

namespace {

// The one-shot gate a sleep waits behind, kept in the sleep's own coroutine frame.
class Gate {
 public:
  Gate(std::weak_ptr<PendingSleeps::State> state, std::chrono::milliseconds delay, Later later)
      : state_(std::move(state)), delay_(delay), later_(std::move(later)) {}
  // The compiler may move the gate into the frame; only before it shuts.
  Gate(Gate&&) noexcept = default;
  Gate& operator=(Gate&&) = delete;
  // Also when the frame is destroyed while the gate is shut by other means than the owner's
  // release (which has taken it off the list already).
  ~Gate() {
    if (!id_) return;
    if (auto state = state_.lock()) state->shut.erase(*id_);
  }

  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> sleeper) {
    auto state = state_.lock();
    if (!state) {
      // Its owner went: the sleep never ends, and its frame goes with its task.
      bridge::TaskFrame(sleeper).release();
      return;
    }
    const std::uint64_t id = state->nextId++;
    state->shut.emplace(id, bridge::TaskFrame(sleeper));
    id_ = id;
    // A clock may run the step at once, which resumes (and may end) this frame: the gate's
    // members are not touched after the call.
    Later later = later_;
    later(delay_, [weak = state_, id] { PendingSleeps::State::open(weak, id); });
  }
  void await_resume() noexcept { id_.reset(); }

 private:
  std::weak_ptr<PendingSleeps::State> state_;
  std::chrono::milliseconds delay_;
  Later later_;
  std::optional<std::uint64_t> id_;
};

// By value: the frame keeps what it needs, whichever copy of the clock started it.
QCoro::Task<void> gatedSleep(std::weak_ptr<PendingSleeps::State> state, Later later, std::chrono::milliseconds delay) {
  co_await Gate(std::move(state), delay, std::move(later));
}

}  // namespace

PendingSleeps::PendingSleeps() : state_(std::make_shared<State>()) {}

PendingSleeps::~PendingSleeps() { release(); }

UiClock PendingSleeps::gate(UiClock clock) const {
  UiClock gated = clock;
  gated.sleep = [state = std::weak_ptr<State>(state_), later = clock.later](std::chrono::milliseconds delay) {
    return gatedSleep(state, later, delay);
  };
  gated.later = [state = std::weak_ptr<State>(state_), later = std::move(clock.later)](std::chrono::milliseconds delay,
                                                                                      std::function<void()> step) {
    later(delay, [state, step = std::move(step)] {
      auto owner = state.lock();
      if (!owner || owner->delayedStepsStopped) return;
      step();
    });
  };
  return gated;
}

void PendingSleeps::stopDelayedSteps() { state_->delayedStepsStopped = true; }


void PendingSleeps::release() {
  // One at a time: freeing a frame may end or begin other sleeps, which change the list.
  while (!state_->shut.empty()) {
    auto last = std::prev(state_->shut.end());
    bridge::TaskFrame frame = last->second;
    state_->shut.erase(last);
    frame.releaseWithWaiters();
  }
}

std::size_t PendingSleeps::sleeping() const { return state_->shut.size(); }

}  // namespace marovane::ui
