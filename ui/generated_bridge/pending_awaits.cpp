#include "generated_bridge/pending_awaits.h"

namespace marovane::bridge {

PendingAwaits::~PendingAwaits() {
  // One at a time: releasing a frame can destroy others on the list, which then leave it.
  while (!frames_.empty()) {
    auto last = std::prev(frames_.end());
    Waiting waiting = last->second;
    frames_.erase(last);
    *waiting.id = std::nullopt;
    if (!waiting.frame.release()) waiting.frame.markHeld();
  }
}

std::uint64_t PendingAwaits::add(TaskFrame frame, std::optional<std::uint64_t>* id) {
  const std::uint64_t next = nextId_++;
  frames_.emplace(next, Waiting{frame, id});
  return next;
}

}  // namespace marovane::bridge
