#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/byte_buffer.h"
#include "stream/transport.h"
#include "stream/transport_stream.h"
#include "webrtc/async/async_mutex.h"
#include "webrtc/async/async_semaphore.h"
#include "webrtc/async/channel.h"
#include "webrtc/channel_state.h"
#include "webrtc/services.h"
#include "webrtc/stack.h"

namespace vqx::webrtc {

// One message of the data channel carries a 1-byte header and up to this many frame bytes.
inline constexpr std::size_t kFragmentPayload = 60'000;
inline constexpr std::uint8_t kFragEnd = 0;   // the last fragment of a frame
inline constexpr std::uint8_t kFragMore = 1;  // more fragments follow
// The largest frame, as for the frame codec.
inline constexpr std::size_t kMaxFrameSize = 0x3FFF'FFFF;

// The WebRTC transport: the frames of the stream travel as messages of one reliable, ordered
// data channel, each frame in fragments of a 1-byte header and up to 60,000 bytes, unsealed.
//
// A handle that can be cloned: a clone shares the peer connection, the channel state, the read
// state and the send gate with the handle it came from, so receives of all clones form one
// stream and their sends one queue. Releasing a handle closes nothing; a TransportStream made by
// into_transport_stream closes the peer connection when it goes.
class WebRtcStream final : public stream::Transport {
 public:
  // What the set-up builds for one peer connection; the stream's handles share it.
  struct Parts {
    std::shared_ptr<const WebRtcServices> services;
    std::shared_ptr<PeerConnection> peer;
    std::shared_ptr<DataChannelSlot> data_channel;
    std::shared_ptr<ChannelStateWatch> state;
    std::shared_ptr<Channel<std::string>> local_candidates;  // this side's candidates as JSON texts
    std::shared_ptr<std::atomic<bool>> peer_disconnected;
    std::string local_endpoint;
    bool sctp_congestion_control = false;  // as read at the set-up
    // Set once the stream's data channel has closed, by either side: what it received before
    // is still read, and the stream is never handed out again.
    std::shared_ptr<std::atomic<bool>> channel_closed = std::make_shared<std::atomic<bool>>(false);
  };
  struct Handle {
    std::string fingerprint;      // of the offer; names the session on both sides
    std::string remote_endpoint;  // as given to the set-up, possibly empty
    std::uint64_t send_timeout_ms = 0;  // 0: none
    bool relay_only = false;
  };

  WebRtcStream(Parts parts, Handle handle);
  WebRtcStream(const WebRtcStream& other);
  WebRtcStream(WebRtcStream&& other) noexcept;
  WebRtcStream& operator=(const WebRtcStream& other) {
    if (this != &other) *this = WebRtcStream(other);
    return *this;
  }
  WebRtcStream& operator=(WebRtcStream&& other) noexcept;
  ~WebRtcStream() override;

  // A transport stream over a clone of `stream`; releasing it closes the peer connection in the
  // background.
  static stream::TransportStream into_transport_stream(const WebRtcStream& stream);

  // stream::Transport. Without a send time-out a send waits without limit for the channel and
  // the send gate; with one, each of its three steps (channel open, gate, fragments) has it.
  asio::awaitable<stream::Status> send(std::span<const std::uint8_t> frame) override;
  asio::awaitable<stream::IoResult<std::optional<stream::Frame>>> next(std::optional<stream::Deadline> deadline) override;
  // Frames are never sealed here: version 0 only marks the stream as secured.
  stream::Status set_key(stream::SecretKey key, bool initiator, const stream::KeyExchangeTranscript& transcript) override;
  std::optional<asio::ip::tcp::endpoint> local_address() const override { return std::nullopt; }
  std::uint64_t send_timeout() const override { return handle_.send_timeout_ms; }
  void set_send_timeout(std::uint64_t milliseconds) override { handle_.send_timeout_ms = milliseconds; }

  // Signalling, which the peers carry between them by other means. The endpoint text this side
  // produced (its offer or its answer); it holds the ICE password, so it is never logged.
  const std::string& local_endpoint() const { return shared_->parts.local_endpoint; }
  // This side's next ICE candidate as a JSON text; none once gathering or the session ended.
  asio::awaitable<std::optional<std::string>> next_local_candidate();
  // On the offering side: the peer's answer, as an endpoint text.
  asio::awaitable<stream::Status> set_remote_endpoint(std::string_view endpoint);
  // One of the peer's candidates as a JSON text {"candidate", "sdpMid", "sdpMLineIndex",
  // "usernameFragment"}. A malformed text is an invalid-input error; a ".local" candidate is
  // dropped, since this side resolves no multicast DNS names.
  stream::Status add_remote_candidate(std::string_view json);

  const Handle& handle() const { return handle_; }
  const std::shared_ptr<PeerConnection>& peer() const { return shared_->parts.peer; }
  const std::shared_ptr<DataChannelSlot>& current_data_channel() const { return shared_->parts.data_channel; }
  const std::shared_ptr<PeerRecord>& record() const { return shared_->record; }
  const std::shared_ptr<const WebRtcServices>& services() const { return shared_->parts.services; }
  ChannelState channel_state() const { return shared_->parts.state->current(); }
  bool peer_disconnected() const { return shared_->parts.peer_disconnected->load(); }
  bool channel_closed() const { return shared_->parts.channel_closed->load(); }
  bool secured() const { return shared_->secured.load(); }
  void mark_secured() { shared_->secured.store(true); }
  bool sctp_congestion_control() const { return shared_->parts.sctp_congestion_control; }
  // Every received data-channel message adds its full size, header included.
  std::size_t bytes_received() const { return shared_->bytes_received.load(); }
  void set_max_frame_size(std::size_t bytes) { shared_->max_frame_size.store(bytes); }
  const std::shared_ptr<AsyncSemaphore>& send_gate() const { return shared_->send_gate; }
  // Whether two handles belong to one stream.
  bool same_stream(const WebRtcStream& other) const { return shared_ == other.shared_; }

  // Closes the peer connection on the WebRTC I/O runtime; nothing when there is none.
  void spawn_peer_close() const;

 private:
  struct ReadState {
    ByteBuffer reassembly;  // the fragments so far of the frame being reassembled
    ByteBuffer read;        // the window messages are read into
  };
  struct Shared {
    explicit Shared(Parts p) : parts(std::move(p)) {}
    Parts parts;
    std::shared_ptr<PeerRecord> record = std::make_shared<PeerRecord>();
    std::mutex raw_mutex;  // held only to look at or fill the cache
    std::shared_ptr<RawChannel> raw;
    std::shared_ptr<AsyncSemaphore> send_gate = AsyncSemaphore::create(1);
    AsyncMutex read_mutex;  // held by a receive from the first fragment of a frame to its last
    ReadState read_state;
    std::atomic<bool> secured{false};
    std::atomic<std::size_t> bytes_received{0};
    std::atomic<std::size_t> max_frame_size{kMaxFrameSize};
  };
  struct Cancelled {};
  using Opened = std::variant<std::monostate, std::string, Cancelled>;  // open, the failure, or given up
  using Received = stream::IoResult<std::optional<stream::Frame>>;

  asio::awaitable<Opened> watch_webrtc_state(std::shared_ptr<CancelSignal> cancel) const;
  StackResult<std::shared_ptr<RawChannel>> data_channel() const;
  asio::awaitable<Received> receive(std::shared_ptr<CancelSignal> cancel);
  asio::awaitable<std::optional<stream::Status>> send_fragments(std::span<const std::uint8_t> frame, bool& partial,
                                                                std::shared_ptr<CancelSignal> cancel);
  void spawn_peer_close_holding_permit(AsyncSemaphore::Permit permit) const;

  std::shared_ptr<Shared> shared_;
  Handle handle_;
  bool closes_peer_on_release_ = false;
};

}  // namespace vqx::webrtc
