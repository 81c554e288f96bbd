#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gst/gst.h>

#include "webrtc/gst/pad_probe.h"
#include "webrtc/gst/sctp_packet.h"
#include "webrtc/gst/stream_message_counts.h"

namespace vqx::webrtc::gst {

// A stream's thread that has fallen behind catches up in microseconds, and on a loaded machine
// in a few hundred milliseconds at worst; the longest hold stays short of the second a closing
// peer waits for its answer.
inline constexpr std::chrono::milliseconds kLongestResetHold{500};

// GStreamer's SCTP decoder puts each stream's messages in a queue of their own, which a thread
// per stream empties, and it empties that queue unread as the peer's reset of the stream
// arrives. So a message the peer sent just before closing its channel was lost whenever that
// thread had not yet taken it: the last frame, or the channel's opening itself, which left this
// side waiting for a channel whose close it never learns of. This hold keeps a packet that asks
// to reset a stream at the decoder's door until the stream's thread has passed on every message
// the decoder had been given on it, for at most `longest`.
// The decoder's pad probes run on GStreamer's streaming threads; stop runs on the close thread.
class StreamResetHold : public std::enable_shared_from_this<StreamResetHold> {
 public:
  explicit StreamResetHold(std::chrono::milliseconds longest);
  ~StreamResetHold();
  StreamResetHold(const StreamResetHold&) = delete;
  StreamResetHold& operator=(const StreamResetHold&) = delete;

  // Watches what reaches the decoder and what each of its streams passes on; called as
  // webrtcbin adds it.
  void watch_decoder(GstElement* decoder);
  // Ends a hold under way and holds nothing more, so the pipeline may stop.
  void stop();

 private:
  static GstPadProbeReturn on_packet(GstPad*, GstPadProbeInfo* info, gpointer data);
  static GstPadProbeReturn on_passed(GstPad*, GstPadProbeInfo*, gpointer data);
  static void on_pad_added(GstElement*, GstPad* pad, gpointer data);
  void watch_stream_pad(GstPad* pad);
  // Waits until each stream in `resets` has passed on what it was given, then forgets them.
  void hold(const StreamResets& resets);

  const std::chrono::milliseconds longest_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  StreamMessageCounts counts_;
  PadWatch decoder_sink_;
  bool stopped_ = false;
};

}  // namespace vqx::webrtc::gst
