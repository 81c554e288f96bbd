#pragma once

#include <coroutine>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "generated_bridge/task_frame.h"

namespace marovane::bridge {

// The coroutines of one owner (a window's start-up) that are waiting on a task. When the owner
// goes, each of them that is still waiting is released (TaskFrame), never resumed: a late reply
// then finds nothing to wake, and frames whose tasks are gone are freed.
//   co_await pending.wait(bind.mainInit(dir));
class PendingAwaits {
 public:
  PendingAwaits() = default;
  ~PendingAwaits();
  PendingAwaits(const PendingAwaits&) = delete;
  PendingAwaits& operator=(const PendingAwaits&) = delete;

  template <typename T>
  class Awaiter;

  // Awaits `task` like `co_await task`, keeping the awaiting coroutine on the list meanwhile.
  template <typename T>
  Awaiter<T> wait(QCoro::Task<T>&& task) {
    return Awaiter<T>(*this, std::move(task));
  }

  std::size_t waiting() const { return frames_.size(); }

 private:
  struct Waiting {
    TaskFrame frame;
    std::optional<std::uint64_t>* id;  // the awaiter's, cleared when the frame is released
  };

  std::uint64_t add(TaskFrame frame, std::optional<std::uint64_t>* id);
  void remove(std::uint64_t id) { frames_.erase(id); }

  std::map<std::uint64_t, Waiting> frames_;
  std::uint64_t nextId_ = 0;
};

template <typename T>
class PendingAwaits::Awaiter {
 public:
  Awaiter(PendingAwaits& owner, QCoro::Task<T>&& task) : owner_(&owner), task_(std::move(task)) {}
  // The compiler may move the awaiter into the coroutine frame; only before it waits.
  Awaiter(Awaiter&& other) noexcept : owner_(other.owner_), task_(std::move(other.task_)) {}
  Awaiter& operator=(Awaiter&&) = delete;
  // Also when the awaiting coroutine is destroyed while it waits; not when the owner released
  // it (the owner may be gone by then).
  ~Awaiter() { leaveList(); }

  bool await_ready() const { return task_.isReady(); }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> waiter) {
    id_ = owner_->add(TaskFrame(waiter), &id_);
    inner_.emplace(task_.operator co_await());
    inner_->await_suspend(waiter);
  }
  T await_resume() {
    leaveList();
    if (!inner_) inner_.emplace(task_.operator co_await());
    return inner_->await_resume();
  }

 private:
  using Inner = decltype(std::declval<const QCoro::Task<T>&>().operator co_await());

  void leaveList() {
    if (id_) owner_->remove(*std::exchange(id_, std::nullopt));
  }

  PendingAwaits* owner_;
  QCoro::Task<T> task_;
  std::optional<Inner> inner_;
  std::optional<std::uint64_t> id_;
};

}  // namespace marovane::bridge
