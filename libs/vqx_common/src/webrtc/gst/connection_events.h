#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/strand.hpp>
#include <gst/gst.h>

#include "webrtc/asio.h"
#include "webrtc/gst/data_channel.h"
#include "webrtc/gst/peer_connection.h"
#include "webrtc/gst/sctp_liveness.h"
#include "webrtc/gst/stream_reset_hold.h"

namespace vqx::webrtc::gst {

class PeerClosing;

// What GStreamer's threads, the connection's strand and a close under way share of one peer
// connection.
struct GstPeerConnection::Events : std::enable_shared_from_this<GstPeerConnection::Events> {
  Events(asio::any_io_executor io, const PeerTiming& timing)
      : strand(asio::make_strand(std::move(io))),
        liveness(std::make_shared<SctpLiveness>(timing.probe_after, timing.lost_after)),
        reset_hold(std::make_shared<StreamResetHold>(kLongestResetHold)),
        close_grace(timing.close_grace) {}

  asio::strand<asio::any_io_executor> strand;
  const std::shared_ptr<SctpLiveness> liveness;
  const std::shared_ptr<StreamResetHold> reset_hold;
  const std::chrono::milliseconds close_grace;
  std::mutex mutex;  // guards what follows
  CandidateHandler candidate;
  DataChannelHandler data_channel;
  StateHandler state;
  std::vector<std::shared_ptr<GstDataChannel>> channels;  // every channel lives as long as the connection
  bool closed = false;
  bool failed = false;  // the peer is gone: nothing sent reaches it
  GstElement* sctp_encoder = nullptr;  // a reference, once webrtcbin has made it
  std::string certificate_pem;  // set once, before the pipeline starts
  // The close under way, from close() until the pipeline's stop is handed to the close thread.
  std::shared_ptr<PeerClosing> closing;

  ~Events() {
    if (sctp_encoder != nullptr) gst_object_unref(sctp_encoder);
  }

  // The connection failed, as webrtcbin reported or as the liveness watch found: every channel
  // fails with `reason`, once.
  void fail(const std::string& reason) {
    std::vector<std::shared_ptr<GstDataChannel>> failing;
    {
      std::lock_guard lock(mutex);
      if (failed) return;
      failed = true;
      failing = channels;
    }
    for (const auto& channel : failing) channel->fail(reason);
    // A close under way waits for this peer no more.
    post_closing_step(shared_from_this());
  }

  // Takes the close under way, if any, a step further, on the strand.
  static void post_closing_step(const std::shared_ptr<Events>& events);
  // What a channel runs on the strand as it opens or reports its close.
  static std::function<void()> closing_step_of(const std::shared_ptr<Events>& events);

  // Runs the handler in `slot` with `argument` on the strand, as registered at that moment.
  template <class Handler, class Argument>
  static void post(const std::shared_ptr<Events>& events, Handler Events::*slot, Argument argument) {
    asio::post(events->strand, [weak = std::weak_ptr<Events>(events), slot, argument = std::move(argument)]() mutable {
      auto alive = weak.lock();
      if (!alive) return;
      Handler handler;
      {
        std::lock_guard lock(alive->mutex);
        handler = (*alive).*slot;
      }
      if (handler) handler(std::move(argument));
    });
  }
};

}  // namespace vqx::webrtc::gst
