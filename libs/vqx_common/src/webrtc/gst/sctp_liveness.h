#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <gst/gst.h>

#include "webrtc/gst/pad_probe.h"

namespace vqx::webrtc::gst {

// Whether the peer at the far end of a peer connection's SCTP association still answers. Every
// packet that arrives counts as a word from the peer. A peer silent for `probe_after` is sent
// a HEARTBEAT of this watch's own, which its SCTP stack answers at once (the association's own
// heartbeats come only every half minute); a peer silent for `lost_after` counts as gone.
// Until the association has carried packets both ways the watch has no opinion.
// It also notes each stream whose reset this side's association has sent the peer: a close of
// a data channel has reached the peer only once that reset has gone out.
// The pad probes run on GStreamer's streaming threads and touch only the atomics and the reset
// streams; check runs on the connection's strand, stop on the closing thread, and the mutex
// orders the two.
class SctpLiveness : public std::enable_shared_from_this<SctpLiveness> {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Verdict { Unknown, Present, Lost };

  SctpLiveness(std::chrono::milliseconds probe_after, std::chrono::milliseconds lost_after);
  ~SctpLiveness();
  SctpLiveness(const SctpLiveness&) = delete;
  SctpLiveness& operator=(const SctpLiveness&) = delete;

  // Watches what the association's encoder sends and what reaches its decoder; called as
  // webrtcbin adds the elements.
  void watch_encoder(GstElement* encoder);
  void watch_decoder(GstElement* decoder);

  // The verdict at `now`; sends a heartbeat when the peer has been silent for probe_after.
  Verdict check(Clock::time_point now);
  // Sends nothing more, so the pipeline may stop; waits for a heartbeat being sent.
  void stop();
  std::chrono::milliseconds lost_after() const { return lost_after_; }
  // How many of this watch's heartbeats the peer has answered.
  std::uint64_t answers() const { return answers_.load(); }
  // Whether this side has sent the peer a request to reset `stream`.
  bool reset_sent(std::uint16_t stream) const;

 private:
  static GstPadProbeReturn on_sent(GstPad*, GstPadProbeInfo* info, gpointer data);
  static GstPadProbeReturn on_received(GstPad*, GstPadProbeInfo* info, gpointer data);
  void send_heartbeat();

  const std::chrono::milliseconds probe_after_;
  const std::chrono::milliseconds lost_after_;
  const std::uint64_t key_;  // marks this watch's heartbeats
  // Ports and verification tag of the packets this side sends, packed; 0 until one is seen.
  std::atomic<std::uint64_t> addressing_{0};
  std::atomic<Clock::rep> last_heard_{0};  // when a packet last arrived; 0: never
  std::atomic<std::uint64_t> answers_{0};

  mutable std::mutex resets_mutex_;  // guards what follows
  std::vector<std::uint16_t> reset_streams_;
  bool every_stream_reset_ = false;

  std::mutex mutex_;  // guards what follows; held while a heartbeat is sent
  PadWatch encoder_source_;
  PadWatch decoder_sink_;
  std::uint64_t sequence_ = 0;
  bool stopped_ = false;
};

}  // namespace vqx::webrtc::gst
