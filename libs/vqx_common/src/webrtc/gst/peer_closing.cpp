#include "webrtc/gst/peer_closing.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "log/log.h"
#include "webrtc/gst/close_thread.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc::gst {
namespace {

// How often a close looks whether what was written to a channel has reached the association,
// and whether a reset has gone out.
constexpr std::chrono::milliseconds kSentPoll{2};

// A send waiting for room in an association whose peer reads no more holds its pad's stream
// lock, which the pipeline's stop needs: flushing ends the wait.
void flush_sctp_sends(GstElement* encoder) {
  if (encoder == nullptr) return;
  gst_element_foreach_sink_pad(
      encoder,
      [](GstElement*, GstPad* pad, gpointer) -> gboolean {
        (void)gst_pad_send_event(pad, gst_event_new_flush_start());
        return TRUE;
      },
      nullptr);
}

// A reference to the connection's SCTP encoder, once webrtcbin has made it.
GstElement* sctp_encoder_of(PeerClosing::Events& events) {
  std::lock_guard lock(events.mutex);
  return events.sctp_encoder != nullptr ? GST_ELEMENT(gst_object_ref(events.sctp_encoder)) : nullptr;
}

}  // namespace

PeerClosing::PeerClosing(std::shared_ptr<Events> events, GstElement* pipeline,
                         std::vector<std::shared_ptr<GstDataChannel>> channels)
    : events_(std::move(events)),
      pipeline_(pipeline),
      channels_(std::move(channels)),
      started_(Clock::now()),
      wake_(events_->strand) {}

void PeerClosing::adopt(std::shared_ptr<GstDataChannel> channel) {
  if (stopped_) return;
  channel->end();
  channels_.push_back(std::move(channel));
  step();
}

void PeerClosing::step() {
  if (stopped_) return;
  bool failed = false;
  {
    std::lock_guard lock(events_->mutex);
    failed = events_->failed;
  }
  GstElement* encoder = sctp_encoder_of(*events_);
  const Clock::time_point now = Clock::now();
  const Clock::time_point deadline = started_ + events_->close_grace;
  // Past half the grace, what has not gone yet is given up, so the peer still has time to
  // answer the close.
  const bool give_up_unsent = failed || now >= started_ + events_->close_grace / 2;
  bool waiting = false;
  bool polling = false;
  for (const auto& channel : channels_) {
    if (channel->reported_closed()) {
      // webrtcbin reports a close once it has asked for its reset, which SCTP sends only when
      // the peer has acknowledged what the stream carried: a pipeline stopped before that
      // leaves a peer that closed first waiting for the reset that answers its own.
      const auto stream = channel->stream_id();
      if (failed || !stream || events_->liveness->reset_sent(*stream)) continue;
      waiting = polling = true;
      continue;
    }
    waiting = true;
    if (std::find(asked_.begin(), asked_.end(), channel.get()) != asked_.end()) continue;
    if (!failed && channel->is_opening()) continue;  // its opening brings the close back here
    if (channel->is_open() && !give_up_unsent && !channel->sent_all(encoder)) {
      polling = true;
      continue;
    }
    (void)channel->close();
    asked_.push_back(channel.get());
  }
  if (encoder != nullptr) gst_object_unref(encoder);
  // A connection without a channel yet waits for the one the peer opens.
  if (failed || (!channels_.empty() && !waiting) || now >= deadline) {
    stop();
    return;
  }
  wake_.expires_at(polling ? std::min(now + kSentPoll, deadline) : deadline);
  wake_.async_wait([self = shared_from_this()](boost::system::error_code error) {
    if (!error) self->step();
  });
}

void PeerClosing::stop() {
  stopped_ = true;
  wake_.cancel();
  const auto keep = shared_from_this();  // the connection's hold on this close ends here
  {
    std::lock_guard lock(events_->mutex);
    events_->closing.reset();
  }
  // The pipeline's stop may wait for GStreamer's streaming threads: it is the close thread's.
  run_on_close_thread([pipeline = std::exchange(pipeline_, nullptr), events = events_, channels = channels_] {
    events->liveness->stop();
    events->reset_hold->stop();
    GstElement* encoder = sctp_encoder_of(*events);
    flush_sctp_sends(encoder);
    if (encoder != nullptr) gst_object_unref(encoder);
    if (gst_element_set_state(pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE) {
      VQX_DEBUG(webrtc_log(), "WebRTC close failed: the WebRTC pipeline did not stop");
    }
    gst_object_unref(pipeline);
    for (const auto& channel : channels) channel->end();
    // webrtcbin reports no state of its own once stopped.
    Events::post(events, &Events::state, PeerState::Closed);
  });
}

void adopt_on_strand(std::shared_ptr<PeerClosing> closing, std::shared_ptr<GstDataChannel> channel) {
  auto& strand = closing->events()->strand;
  asio::post(strand, [closing = std::move(closing), channel = std::move(channel)]() mutable {
    closing->adopt(std::move(channel));
  });
}

void GstPeerConnection::Events::post_closing_step(const std::shared_ptr<Events>& events) {
  asio::post(events->strand, closing_step_of(events));
}

std::function<void()> GstPeerConnection::Events::closing_step_of(const std::shared_ptr<Events>& events) {
  return [weak = std::weak_ptr<Events>(events)] {
    auto alive = weak.lock();
    if (!alive) return;
    std::shared_ptr<PeerClosing> closing;
    {
      std::lock_guard lock(alive->mutex);
      closing = alive->closing;
    }
    if (closing) closing->step();
  };
}

}  // namespace vqx::webrtc::gst
