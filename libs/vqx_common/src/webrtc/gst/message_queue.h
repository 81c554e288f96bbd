#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include <glib.h>

#include "webrtc/asio.h"
#include "webrtc/async/cancel_signal.h"
#include "webrtc/async/wait_list.h"

namespace vqx::webrtc::gst {

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using Bytes = std::unique_ptr<GBytes, BytesUnref>;

// The messages of one data channel that its reader has not taken yet. webrtcbin hands over
// whatever the peer sends, as fast as it comes, so the queue holds at most `limit` bytes: a
// message that would pass that fails the queue, whose messages are then dropped, so a peer
// cannot fill this process's memory.
class MessageQueue {
 public:
  struct Ended {};
  struct Failed {
    std::string reason;
  };
  struct Cancelled {};
  using Received = std::variant<Bytes, Ended, Failed, Cancelled>;

  enum class Pushed { Queued, Dropped, OverLimit };

  explicit MessageQueue(std::size_t limit) : limit_(limit) {}

  // Queues `message`. Dropped when the queue has ended or failed before; OverLimit when the
  // message would pass the limit, which fails the queue.
  Pushed push(Bytes message);
  // No more messages: the reader takes those queued, then Ended.
  void end();
  // The reader gets Failed with `reason` from now on; queued messages are dropped. The first
  // failure's reason stays.
  void fail(std::string reason);

  // The next message; Ended or Failed when none will come; Cancelled when `cancel` fired first
  // (no message is taken then).
  asio::awaitable<Received> receive(std::shared_ptr<CancelSignal> cancel);

  std::size_t queued_bytes() const;
  bool failed() const;

 private:
  const std::size_t limit_;
  mutable std::mutex mutex_;  // guards what follows
  std::deque<Bytes> messages_;
  std::size_t queued_bytes_ = 0;
  bool ended_ = false;
  std::optional<std::string> failure_;
  WaitList reader_;
};

// Why a queue with `limit` failed at a message that would pass it.
std::string unread_limit_reason(std::size_t limit);

}  // namespace vqx::webrtc::gst
