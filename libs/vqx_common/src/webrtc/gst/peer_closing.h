#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <gst/gst.h>

#include "webrtc/gst/connection_events.h"
#include "webrtc/gst/data_channel.h"

namespace vqx::webrtc::gst {

// A close of a peer connection under way. It runs on the connection's strand and holds no
// thread while it waits. A channel is closed once every message written to it has reached the
// SCTP association, which then delivers them before the reset that tells the peer of the
// close; a channel still opening is closed once it opens, so that the peer learns of that
// close too instead of finding the connection silent long after. The pipeline stops, on the
// close thread, once the peer has been told of every channel's close and has answered it, the
// connection has failed, or the grace has passed.
class PeerClosing : public std::enable_shared_from_this<PeerClosing> {
 public:
  using Events = GstPeerConnection::Events;
  using Clock = std::chrono::steady_clock;

  // Takes over the reference to `pipeline`. Nothing is closed before the first step.
  PeerClosing(std::shared_ptr<Events> events, GstElement* pipeline, std::vector<std::shared_ptr<GstDataChannel>> channels);

  // Closes what may be closed now, and stops once nothing is left to wait for. On the strand.
  void step();
  // A channel the peer opened after the close began. On the strand.
  void adopt(std::shared_ptr<GstDataChannel> channel);
  const std::shared_ptr<Events>& events() const { return events_; }

 private:
  void stop();

  const std::shared_ptr<Events> events_;
  GstElement* pipeline_;
  std::vector<std::shared_ptr<GstDataChannel>> channels_;
  std::vector<const GstDataChannel*> asked_;  // the channels this close has closed
  const Clock::time_point started_;
  asio::steady_timer wake_;
  bool stopped_ = false;
};

// Hands `channel`, which the peer opened after the close began, to that close, on the strand.
void adopt_on_strand(std::shared_ptr<PeerClosing> closing, std::shared_ptr<GstDataChannel> channel);

}  // namespace vqx::webrtc::gst
