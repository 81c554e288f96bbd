#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "webrtc/asio.h"
#include "webrtc/async/cancel_signal.h"
#include "webrtc/ice_servers.h"
#include "webrtc/session_description.h"

// The WebRTC stack as the transport uses it: peer connections over ICE, DTLS and SCTP data
// channels, SDP, candidates and state events. The product runs it on GStreamer (gst/); tests
// of the transport's own rules drive a fake of it.
namespace vqx::webrtc {

// A failure of the stack, in its own words.
struct StackError {
  std::string text;
};
template <class T>
using StackResult = Result<T, StackError>;
using StackStatus = Result<void, StackError>;

// The states of a peer connection as the stack reports them.
enum class PeerState { Unspecified, New, Connecting, Connected, Disconnected, Failed, Closed };

// "Unspecified", "new", "connecting", "connected", "disconnected", "failed", "closed".
std::string_view peer_state_name(PeerState state);

// The detached side of an open data channel: its messages, read and written whole.
class RawChannel {
 public:
  virtual ~RawChannel() = default;

  // Copies the next message into `into` and gives its size; 0 once the channel has closed.
  // None when `cancel` fired first; no message is consumed then. A message larger than `into`
  // is an error, and so is every read once the peer connection has failed or the peer has sent
  // more than the stack holds unread.
  virtual asio::awaitable<std::optional<StackResult<std::size_t>>> read(std::span<std::uint8_t> into,
                                                                        std::shared_ptr<CancelSignal> cancel) = 0;

  // Sends `message` as one binary message; waits first while the stack holds more unsent
  // bytes than it should. None when `cancel` fired first; nothing was sent then.
  virtual asio::awaitable<std::optional<StackStatus>> write(std::span<const std::uint8_t> message,
                                                            std::shared_ptr<CancelSignal> cancel) = 0;
};

// One data channel of a peer connection.
class DataChannel {
 public:
  virtual ~DataChannel() = default;

  virtual std::string label() const = 0;
  virtual bool ordered() const = 0;
  virtual std::optional<std::uint16_t> max_retransmits() const = 0;
  virtual std::optional<std::uint16_t> max_packet_lifetime() const = 0;

  // Runs `handler` once, on the stack's runtime, when the channel opens; a later registration
  // replaces an earlier one that has not run yet.
  virtual void on_open(std::function<void()> handler) = 0;
  // Runs `handler` once, on the stack's runtime, when the channel has closed, whichever side
  // closed it (at once when it already has); a later registration replaces an earlier one that
  // has not run yet.
  virtual void on_close(std::function<void()> handler) = 0;
  virtual StackStatus close() = 0;
  // The raw channel of an open channel; fails while the channel has not opened.
  virtual StackResult<std::shared_ptr<RawChannel>> detach() = 0;
};

// A local ICE candidate as the stack reports it: its "a=candidate:" value, "candidate:" and
// the candidate-attribute text of RFC 8839.
struct LocalCandidate {
  std::string sdp_line;
};

// A remote ICE candidate handed to the stack.
struct RemoteCandidate {
  std::string candidate;  // "candidate:" and the candidate-attribute text; "" ends the candidates
  std::uint32_t media_line_index = 0;
};

// How long a peer connection waits for a peer that does not answer.
struct PeerTiming {
  // Once connected: a peer silent for probe_after is asked for a sign of life, and one silent
  // for lost_after counts as gone, which fails the connection.
  std::chrono::milliseconds probe_after{5'000};
  std::chrono::milliseconds lost_after{30'000};
  // While connecting: the first wait of a STUN request, and the wait, once no check of a
  // candidate pair is left, before the connection fails. None: the stack's own (500 ms, 5 s).
  std::optional<std::chrono::milliseconds> stun_first_wait;
  std::optional<std::chrono::milliseconds> idle_wait;
};

// What the transport asks of a new peer connection.
struct PeerSettings {
  std::vector<IceServer> ice_servers;
  bool relay_only = false;
  // Binding requests per candidate pair before the pair counts as failed; none: the stack's own.
  std::optional<std::uint32_t> max_binding_requests;
  // Read from "allow-webrtc-congestion-control" at each set-up.
  bool sctp_congestion_control = false;
  // Gather candidates on these addresses only (a test hook); none: on every usable interface.
  std::vector<std::string> gathering_addresses;
  PeerTiming timing;
};

class PeerConnection {
 public:
  // A local candidate, or none at the end of gathering.
  using CandidateHandler = std::function<void(std::optional<LocalCandidate>)>;
  using DataChannelHandler = std::function<void(std::shared_ptr<DataChannel>)>;
  using StateHandler = std::function<void(PeerState)>;

  virtual ~PeerConnection() = default;

  // Handlers run on the stack's runtime, one at a time per peer connection and in the order
  // of the events. A new registration replaces and releases the previous handler.
  virtual void set_candidate_handler(CandidateHandler handler) = 0;
  virtual void set_data_channel_handler(DataChannelHandler handler) = 0;
  virtual void set_state_handler(StateHandler handler) = 0;

  // An ordered, fully reliable channel negotiated in-band.
  virtual StackResult<std::shared_ptr<DataChannel>> create_data_channel(const std::string& label) = 0;
  virtual asio::awaitable<StackResult<SessionDescription>> create_offer() = 0;
  virtual asio::awaitable<StackResult<SessionDescription>> create_answer() = 0;
  virtual asio::awaitable<StackStatus> set_local_description(SessionDescription description) = 0;
  virtual asio::awaitable<StackStatus> set_remote_description(SessionDescription description) = 0;
  virtual StackStatus add_remote_candidate(const RemoteCandidate& candidate) = 0;
  // Closes the connection and its channels, once the peer has learnt of each open channel's
  // close (or a short wait has passed); the state handler then sees Closed. Returns at once:
  // what waits for the peer runs on a thread of the stack's own, so a close never holds the
  // thread that asked for it.
  virtual StackStatus close() = 0;
};

class WebRtcStack {
 public:
  virtual ~WebRtcStack() = default;

  virtual StackResult<std::shared_ptr<PeerConnection>> create_peer_connection(const PeerSettings& settings) = 0;
  virtual StackResult<ParsedSdp> parse_sdp(std::string_view text) const = 0;
};

}  // namespace vqx::webrtc
