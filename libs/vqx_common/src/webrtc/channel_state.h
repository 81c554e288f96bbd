#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "webrtc/async/watch.h"
#include "webrtc/stack.h"

namespace vqx::webrtc {

// The state of the data channel a stream uses: its sends and receives wait while it is
// Connecting and fail once it is Closed.
struct ChannelState {
  enum class Kind { Connecting, Open, Closed };
  Kind kind = Kind::Connecting;
  std::string reason;  // of Closed: "failed" or "closed"

  static ChannelState open() { return {Kind::Open, {}}; }
  static ChannelState closed(std::string why) { return {Kind::Closed, std::move(why)}; }
  bool operator==(const ChannelState&) const = default;
};
using ChannelStateWatch = Watch<ChannelState>;

// Shared by the set-up's peer cache and every stream of one peer connection.
struct PeerRecord {
  // Handles the set-up handed out that no caller has claimed or released yet.
  std::atomic<std::uint64_t> live_handles{0};
  // A caller took the stream of the set-up.
  std::atomic<bool> claimed{false};
  // The peer connection is being closed as abandoned; the cache reuses it no more.
  std::atomic<bool> closing{false};

  // Takes one live handle back, never below zero; gives the count left.
  std::uint64_t release_handle() {
    std::uint64_t count = live_handles.load();
    while (count > 0 && !live_handles.compare_exchange_weak(count, count - 1)) {
    }
    return count == 0 ? 0 : count - 1;
  }
};

// The data channel a stream uses, shared with the peer-connection handlers: on the offering
// side the local channel, on the answering side a placeholder until a remote channel is taken.
class DataChannelSlot {
 public:
  explicit DataChannelSlot(std::shared_ptr<DataChannel> channel) : channel_(std::move(channel)) {}

  std::shared_ptr<DataChannel> get() const {
    std::lock_guard lock(mutex_);
    return channel_;
  }
  void replace(std::shared_ptr<DataChannel> channel) {
    std::lock_guard lock(mutex_);
    channel_ = std::move(channel);
  }

 private:
  mutable std::mutex mutex_;  // held only to copy or swap the handle
  std::shared_ptr<DataChannel> channel_;
};

}  // namespace vqx::webrtc
