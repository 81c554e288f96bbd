#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "webrtc/async/channel.h"
#include "webrtc/channel_state.h"
#include "webrtc/services.h"
#include "webrtc/stack.h"

// The handlers a set-up registers on its peer connection and data channels. They report to the
// stream only through the pieces it shares with them: the channel state, the current data
// channel, the flags and the candidate channel.
namespace vqx::webrtc {

// Hands each local candidate to `sender` as one JSON text, as it comes; drops the sender at the
// end of gathering, which ends the candidates for their reader.
PeerConnection::CandidateHandler on_local_candidate(Channel<std::string>::Sender sender);

// Drops every candidate: the handler of a connection that has been torn down.
PeerConnection::CandidateHandler ignore_local_candidate();

// The open handler of the offering side's "bootstrap" channel: publishes Open.
std::function<void()> on_local_bootstrap_open(ChannelStateWatch::Publisher state);

// The close handler of the stream's channel, whichever side closed it: marks the stream's
// channel closed and closes the peer connection, whose close then reports the stream closed and
// takes it out of the peer cache, instead of leaving that to the liveness watch long after.
std::function<void()> on_stream_channel_closed(std::shared_ptr<std::atomic<bool>> channel_closed,
                                               std::weak_ptr<PeerConnection> peer);

// On the answering side: takes the first ordered, fully reliable channel the peer opens as the
// stream's channel (publishing Open when it opens, and running `on_closed` once it closes) and
// closes every other one when it opens.
PeerConnection::DataChannelHandler on_data_channel(std::shared_ptr<DataChannelSlot> current,
                                                   std::shared_ptr<std::atomic<bool>> remote_channel_accepted,
                                                   ChannelStateWatch::Publisher state, std::function<void()> on_closed);

// The open handler of a refused data channel: closes it.
std::function<void()> close_rejected_data_channel(std::weak_ptr<DataChannel> channel);

// Follows the peer connection's state: keeps the disconnected flag, and when the connection
// fails or closes publishes Closed, closes the current channel, stops candidate delivery and
// removes the connection's streams from the peer cache.
struct PeerStateTarget {
  std::shared_ptr<DataChannelSlot> current;
  ChannelStateWatch::Publisher state;
  std::weak_ptr<PeerConnection> peer;  // weak: the handler lives inside the connection
  std::shared_ptr<std::atomic<bool>> peer_disconnected;
  std::shared_ptr<const WebRtcServices> services;
};
PeerConnection::StateHandler on_peer_connection_state(PeerStateTarget target);

}  // namespace vqx::webrtc
