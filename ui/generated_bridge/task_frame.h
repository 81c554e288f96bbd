#pragma once

#include <coroutine>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace marovane::bridge {

// The frame of a QCoro task's coroutine that is suspended for good: what it waits for will
// never come (its window went). Releasing it follows the rule that the coroutine and its Task
// object share: whichever lets go last frees the frame. If the Task is gone already, the frame
// is destroyed at once, and its locals with it (so a task it awaited whose frame was released
// too goes as well); else the Task frees it when it goes. The coroutine is never resumed, so
// nothing it refers to is touched again.
class TaskFrame {
 public:
  template <typename Promise>
    requires std::is_base_of_v<QCoro::detail::TaskPromiseBase, Promise>
  explicit TaskFrame(std::coroutine_handle<Promise> handle)
      : handle_(handle), promise_([](void* frame) -> QCoro::detail::TaskPromiseBase& {
          return std::coroutine_handle<Promise>::from_address(frame).promise();
        }) {}

  std::coroutine_handle<> handle() const { return handle_; }
  // At most once, and only while the coroutine is suspended. True when the frame was freed;
  // false when its Task still holds it (and frees it when it goes).
  bool release();
  // For a frame released while its Task was held, which may seem let go to releaseWithWaiters:
  // it stays for the Task to free.
  void markHeld();

  // Releases the frame, and with it the coroutines that wait on it alone up to the first that
  // nothing awaits (a call run without waiting for it, runLogged): when that one's Task was let
  // go, the whole chain is freed from the top down, each frame's locals with it; else every
  // frame of the chain is released, and the chain is freed when that Task goes. A chain of
  // awaits on an answer that can no longer come holds nothing after it.
  void releaseWithWaiters();

 private:
  std::coroutine_handle<> handle_;
  QCoro::detail::TaskPromiseBase& (*promise_)(void* frame);
};

}  // namespace marovane::bridge
