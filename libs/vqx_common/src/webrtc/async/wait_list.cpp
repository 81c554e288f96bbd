#include "webrtc/async/wait_list.h"

#include <utility>

namespace vqx::webrtc {

WaitList::~WaitList() {
  // The owner is going: forget the waiters' subscriptions; their coroutines are released with
  // the completions, never resumed.
  for (Entry& entry : entries_) {
    if (entry.cancel) entry.cancel->unsubscribe(entry.cancel_key);
  }
}

void WaitList::add(std::mutex& owner, Completion<bool> completion, const std::shared_ptr<CancelSignal>& cancel) {
  const std::uint64_t id = next_id_++;
  std::uint64_t key = 0;
  if (cancel) {
    // The callback runs on the thread that fires the signal, never under this lock.
    auto subscribed = cancel->subscribe([&owner, this, id] {
      std::lock_guard lock(owner);
      cancel_entry(id);
    });
    if (!subscribed) {
      completion.post(false);
      return;
    }
    key = *subscribed;
  }
  entries_.push_back(Entry{id, std::move(completion), cancel, key});
}

void WaitList::cancel_entry(std::uint64_t id) {
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->id != id) continue;
    Completion<bool> completion = std::move(entry->completion);
    entries_.erase(entry);
    completion.post(false);
    return;
  }
}

void WaitList::wake(std::list<Entry>::iterator entry) {
  if (entry->cancel) entry->cancel->unsubscribe(entry->cancel_key);
  Completion<bool> completion = std::move(entry->completion);
  entries_.erase(entry);
  completion.post(true);
}

void WaitList::wake_all() {
  while (!entries_.empty()) wake(entries_.begin());
}

void WaitList::wake_one() {
  if (!entries_.empty()) wake(entries_.begin());
}

}  // namespace vqx::webrtc
