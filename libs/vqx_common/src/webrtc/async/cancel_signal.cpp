#include "webrtc/async/cancel_signal.h"

#include <utility>

namespace vqx::webrtc {

void CancelSignal::cancel() {
  std::map<std::uint64_t, Callback> callbacks;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    callbacks.swap(callbacks_);
  }
  // Outside the lock: a callback takes the lock of the state its wait belongs to.
  for (auto& [key, callback] : callbacks) callback();
}

bool CancelSignal::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::optional<std::uint64_t> CancelSignal::subscribe(Callback callback) {
  std::lock_guard lock(mutex_);
  if (cancelled_) return std::nullopt;
  const std::uint64_t key = next_key_++;
  callbacks_.emplace(key, std::move(callback));
  return key;
}

void CancelSignal::unsubscribe(std::uint64_t key) {
  std::lock_guard lock(mutex_);
  callbacks_.erase(key);
}

}  // namespace vqx::webrtc
