#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gst/gst.h>

#include "webrtc/asio.h"
#include "webrtc/async/wait_list.h"
#include "webrtc/gst/message_queue.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

// The most of the peer's messages a data channel holds unread; past it the channel closes.
inline constexpr std::size_t kMaxUnreadBytes = 16 << 20;

// Which side opened a channel: the side that did sends the peer the channel's open request,
// the other its acknowledgement, each on the channel's own SCTP stream before any message.
enum class ChannelOrigin { Local, Remote };

// A data channel of webrtcbin. Its messages are queued from the moment it is wrapped, so none
// is lost before the stream detaches the channel; the raw channel is that queue (at most
// kMaxUnreadBytes), ended once the channel closes, and webrtcbin's send, which buffers without
// limit, behind a high-water mark.
class GstDataChannel final : public DataChannel {
 public:
  // Takes over the reference to `channel`; open and other handlers run on `events`, and so
  // does `changed`, each time the channel opens or webrtcbin reports it closed.
  static std::shared_ptr<GstDataChannel> wrap(GObject* channel, asio::any_io_executor events, ChannelOrigin origin,
                                              std::function<void()> changed = {});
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
  // Whether the channel is open at the moment; whether it is still opening.
  bool is_open() const;
  bool is_opening() const;
  // Whether webrtcbin has reported the channel closed. After close(), that report comes once
  // the peer has answered the reset of the channel.
  bool reported_closed() const;
  // The SCTP stream the channel uses; none before one is chosen.
  std::optional<std::uint16_t> stream_id() const;
  // Whether every message written to the open channel, and webrtcbin's own control message
  // before them, has reached the SCTP association of `sctp_encoder`. webrtcbin resets a closing
  // channel's stream as soon as its own queue is empty, which may still drop the message its
  // encoder is taking in; once the association holds a message, SCTP delivers it before the
  // reset.
  bool sent_all(GstElement* sctp_encoder) const;

  struct State;

 private:
  GstDataChannel(GObject* channel, asio::any_io_executor events, ChannelOrigin origin);
  gint ready_state() const;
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
  // What webrtcbin sends on the channel's stream before any message: the open request (12 bytes,
  // the label and the sub-protocol) or its 1-byte acknowledgement; nothing for a negotiated one.
  std::uint64_t control_bytes_ = 0;
  std::shared_ptr<State> state_;
  // Held here, not by the state it holds: that pair would keep each other, and webrtcbin's
  // channel with them, for good.
  std::shared_ptr<RawChannel> raw_;
  std::vector<gulong> handlers_;
};

}  // namespace vqx::webrtc::gst
