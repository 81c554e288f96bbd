#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace vqx::webrtc {

// Abandons the waits of one operation, for example when the caller's deadline passes. It stays
// fired once fired: a wait that starts afterwards gives up at once. Thread-safe.
class CancelSignal {
 public:
  using Callback = std::function<void()>;

  void cancel();
  bool cancelled() const;

  // Runs `callback` when the signal fires and gives the key to remove it again; none, without
  // keeping the callback, when the signal fired already. The callback runs on the thread that
  // fires the signal, outside the signal's lock.
  std::optional<std::uint64_t> subscribe(Callback callback);
  void unsubscribe(std::uint64_t key);

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  std::uint64_t next_key_ = 1;
  std::map<std::uint64_t, Callback> callbacks_;
};

}  // namespace vqx::webrtc
