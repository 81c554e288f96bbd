#include "generated_bridge/task_frame.h"

#include <atomic>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace marovane::bridge {

namespace {

using QCoro::detail::TaskPromiseBase;

// QCoro keeps private what the chain needs: the coroutines awaiting a task, and the flag that
// its Task and its coroutine share (set by whichever lets go first). An explicit instantiation
// may name private members; this one hands out pointers to the two.
struct AwaitingMember {
  using type = std::vector<std::coroutine_handle<>> TaskPromiseBase::*;
  friend type memberOf(AwaitingMember);
};
struct LetGoMember {
  using type = std::atomic<bool> TaskPromiseBase::*;
  friend type memberOf(LetGoMember);
};
template <typename Tag, typename Tag::type Member>
struct Expose {
  friend typename Tag::type memberOf(Tag) { return Member; }
};
template struct Expose<AwaitingMember, &TaskPromiseBase::mAwaitingCoroutines>;
template struct Expose<LetGoMember, &TaskPromiseBase::mDestroyHandle>;

const std::vector<std::coroutine_handle<>>& awaiting(TaskPromiseBase& promise) {
  return promise.*memberOf(AwaitingMember{});
}
bool letGo(TaskPromiseBase& promise) { return (promise.*memberOf(LetGoMember{})).load(std::memory_order_acquire); }

// The promise of a coroutine that awaits a task. Only QCoro tasks await tasks here; every
// TaskPromise<T> starts with its TaskPromiseBase and sits where the frame's promise sits for
// any alignment up to 16.
TaskPromiseBase& taskPromise(std::coroutine_handle<> frame) {
  return std::coroutine_handle<QCoro::detail::TaskPromise<void>>::from_address(frame.address()).promise();
}

// Frames released while their Task was held: their flag is set as if the Task had gone. Only
// a window's start-up list adds to it, and the release of the chain that ends in one takes it
// off again.
std::unordered_set<void*>& heldFrames() {
  static thread_local std::unordered_set<void*> frames;
  return frames;
}

}  // namespace

bool TaskFrame::release() {
  if (!promise_(handle_.address()).setDestroyHandle()) return false;
  handle_.destroy();
  return true;
}

void TaskFrame::markHeld() { heldFrames().insert(handle_.address()); }

void TaskFrame::releaseWithWaiters() {
  // Up the chain while each task's Task is alive, so held by the frame that awaits it.
  std::vector<std::coroutine_handle<>> chain{handle_};
  TaskPromiseBase* promise = &promise_(handle_.address());
  while (!letGo(*promise) && awaiting(*promise).size() == 1) {
    chain.push_back(awaiting(*promise).front());
    promise = &taskPromise(chain.back());
  }
  // Only the one chain that ends in a held frame reaches it, once: its entry goes now, so the
  // list keeps no address that a later frame may take.
  const bool held = heldFrames().erase(chain.back().address()) > 0;
  if (chain.size() == 1 && !held) {
    release();
    return;
  }
  if (!letGo(*promise) || held) {
    // The first frame's Task is still held: each frame is let go by its coroutine now, so the
    // holder's letting go of that Task frees the whole chain, each frame's Task going with the
    // frame above it. A frame released before (held) is let go already.
    for (auto frame = chain.begin(); frame != chain.end(); ++frame) {
      if (held && std::next(frame) == chain.end()) break;
      (frame == chain.begin() ? promise_(handle_.address()) : taskPromise(*frame)).setDestroyHandle();
    }
    return;
  }
  // Destroying a frame destroys the Task of the one it awaited, which sets that one's flag; a
  // frame whose Task lived elsewhere stops the descent.
  for (auto frame = chain.rbegin(); frame != chain.rend(); ++frame) {
    if (frame != chain.rbegin() && !letGo(taskPromise(*frame))) {
      release();
      return;
    }
    frame->destroy();
  }
}

}  // namespace marovane::bridge
