#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "generated_bridge/bridge_errors.h"
#include "log/log.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

// One queued event: its kind and its data. A subclass says which callback a kind has.
template <typename EventType, typename Data>
class BaseEvent {
 public:
  using Callback = std::function<QCoro::Task<void>(Data data)>;

  BaseEvent(EventType type, Data data) : type(std::move(type)), data(std::move(data)) {}
  virtual ~BaseEvent() = default;

  // The callback of the event's kind, or an empty one when the kind has none.
  virtual Callback findCallback(const EventType& type) const = 0;

  // Runs the kind's callback with the data and waits for it; does nothing without a callback.
  QCoro::Task<void> consume() {
    Callback callback = findCallback(type);
    if (!callback) co_return;
    co_await callback(data);
  }

  EventType type;
  Data data;
};

// A queue that consumes its events strictly one after another, each only after the previous
// one has been dealt with completely, even when that means waiting for the user. Producers push
// at any time; a 100 ms periodic timer notices a non-empty queue and drains it. The timer is
// stopped for the whole drain, so drains never overlap, and events pushed during a drain join
// it. Everything runs on the owner's UI thread; the loop must outlive a running drain's use of
// its subclass, and a loop destroyed mid-drain ends that drain at its next wait.
template <typename EventType, typename Data>
class BaseEventLoop {
 public:
  using Event = BaseEvent<EventType, Data>;
  static constexpr std::chrono::milliseconds kPollInterval{100};

  explicit BaseEventLoop(PeriodicTimerFactory timers) : timers_(std::move(timers)) {}
  virtual ~BaseEventLoop() = default;
  BaseEventLoop(const BaseEventLoop&) = delete;
  BaseEventLoop& operator=(const BaseEventLoop&) = delete;

  // Starts polling; the owner calls it once it can show what the events need.
  QCoro::Task<void> onReady() {
    closed_ = false;
    if (!draining_) startPollTimer();
    co_return;
  }

  // Appends the event; it is consumed by the next drain, or by the running one.
  void pushEvent(std::shared_ptr<Event> event) { queue_.push_back(std::move(event)); }

  // Stops polling; queued events stay. A drain that is running finishes its queue but does not
  // start polling again.
  QCoro::Task<void> close() {
    closed_ = true;
    pollTimer_.reset();
    co_return;
  }

  std::size_t pendingCount() const { return queue_.size(); }
  bool isPolling() const { return pollTimer_ != nullptr; }

 protected:
  // The subclass's step before an event is consumed, and after the queue has run empty.
  virtual QCoro::Task<void> onPreConsume(std::shared_ptr<Event> event) = 0;
  virtual QCoro::Task<void> onEventsClear() = 0;
  // Hooks around a drain; nothing here.
  virtual QCoro::Task<void> onDrainStart() { co_return; }
  virtual QCoro::Task<void> onEventConsumed(std::shared_ptr<Event> event) { co_return; }

 private:
  void startPollTimer() {
    pollTimer_ = timers_(kPollInterval, [this] { handleTimer(); });
  }

  void handleTimer() {
    if (queue_.empty() || draining_) return;
    pollTimer_.reset();  // the timer that fired; no tick comes until the drain is over
    drain();
  }

  QCoro::Task<void> drain() {
    std::weak_ptr<int> alive = alive_;
    draining_ = true;
    co_await guarded(onDrainStart());
    if (alive.expired()) co_return;
    while (!queue_.empty()) {
      std::shared_ptr<Event> event = std::move(queue_.front());
      queue_.pop_front();
      co_await guarded(onPreConsume(event));
      if (alive.expired()) co_return;
      co_await guarded(event->consume());
      if (alive.expired()) co_return;
      co_await guarded(onEventConsumed(event));
      if (alive.expired()) co_return;
    }
    co_await guarded(onEventsClear());
    if (alive.expired()) co_return;
    draining_ = false;
    if (!closed_) startPollTimer();
  }

  // One failing step is logged and the drain goes on: a stuck queue would leave every later
  // event waiting for good.
  static QCoro::Task<void> guarded(QCoro::Task<void> step) {
    try {
      co_await std::move(step);
    } catch (...) {
      vqx::log::get("App::event_loop")->error("event handling failed: {}", bridge::errorText(std::current_exception()));
    }
  }

  PeriodicTimerFactory timers_;
  std::deque<std::shared_ptr<Event>> queue_;
  std::unique_ptr<PeriodicTimer> pollTimer_;
  bool draining_ = false;
  bool closed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
