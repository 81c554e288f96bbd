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
      : handle_(handle), letGo_([](void* frame) {
          return std::coroutine_handle<Promise>::from_address(frame).promise().setDestroyHandle();
        }) {}

  std::coroutine_handle<> handle() const { return handle_; }
  // At most once, and only while the coroutine is suspended.
  void release() {
    if (letGo_(handle_.address())) handle_.destroy();
  }

 private:
  std::coroutine_handle<> handle_;
  bool (*letGo_)(void* frame);  // true when the Task had let go already
};

}  // namespace marovane::bridge
