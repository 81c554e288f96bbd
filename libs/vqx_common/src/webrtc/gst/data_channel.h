#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glib-object.h>

#include "webrtc/asio.h"
#include "webrtc/async/wait_list.h"
#include "webrtc/gst/message_queue.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

// The most of the peer's messages a data channel holds unread; past it the channel closes.
inline constexpr std::size_t kMaxUnreadBytes = 16 << 20;

// A data channel of webrtcbin. Its messages are queued from the moment it is wrapped, so none
// is lost before the stream detaches the channel; the raw channel is that queue (at most
// kMaxUnreadBytes), ended once the channel closes, and webrtcbin's send, which buffers without
// limit, behind a high-water mark.
class GstDataChannel final : public DataChannel {
 public:
  // Takes over the reference to `channel`; open and other handlers run on `events`.
  static std::shared_ptr<GstDataChannel> wrap(GObject* channel, asio::any_io_executor events);
  ~GstDataChannel() override;

  std::string label() const override { return label_; }
  bool ordered() const override { return ordered_; }
  std::optional<std::uint16_t> max_retransmits() const override { return max_retransmits_; }
  std::optional<std::uint16_t> max_packet_lifetime() const override { return max_packet_lifetime_; }
  void on_open(std::function<void()> handler) override;
  void on_close(std::function<void()> handler) override;
  StackStatus close() override;
  StackResult<std::shared_ptr<RawChannel>> detach() override;

  // The peer connection has gone: no more messages will come.
  void end();
  // The peer connection failed: reads fail with `reason`, writes fail.
  void fail(std::string reason);
  // Whether the channel is open at the moment.
  bool is_open() const;
  // Waits until webrtcbin reports the channel closed, at most until `deadline`; whether it did.
  // After close(), that report comes once the peer has answered the reset of the channel.
  bool wait_closed(std::chrono::steady_clock::time_point deadline);

  struct State;

 private:
  GstDataChannel(GObject* channel, asio::any_io_executor events);
  static void on_open_signal(GObject*, gpointer data);
  static void on_close_signal(GObject*, gpointer data);
  static void on_ready_state(GObject* channel, GParamSpec*, gpointer data);
  static void on_message(GObject*, GBytes* bytes, gpointer data);
  static void on_buffered_amount_low(GObject*, gpointer data);

  GObject* channel_;
  std::string label_;
  bool ordered_ = true;
  std::optional<std::uint16_t> max_retransmits_;
  std::optional<std::uint16_t> max_packet_lifetime_;
  std::shared_ptr<State> state_;
  // Held here, not by the state it holds: that pair would keep each other, and webrtcbin's
  // channel with them, for good.
  std::shared_ptr<RawChannel> raw_;
  std::vector<gulong> handlers_;
};

}  // namespace vqx::webrtc::gst
