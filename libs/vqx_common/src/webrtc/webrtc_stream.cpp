#include "webrtc/webrtc_stream.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "log/log.h"
#include "webrtc/async/deadline_timer.h"
#include "webrtc/candidate_json.h"
#include "webrtc/endpoint.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc {
namespace {

using stream::IoError;
using stream::IoErrorKind;
using stream::Status;

// Messages are read into a window of this size at the front of a buffer that is refilled to
// kReadBuffer only when less than a window is left, so several single-fragment frames are split
// off one allocation.
constexpr std::size_t kReadWindow = 65'536;
constexpr std::size_t kReadBuffer = 262'144;

IoError other(std::string message) { return {IoErrorKind::Other, std::move(message)}; }

}  // namespace

WebRtcStream::WebRtcStream(Parts parts, Handle handle)
    : shared_(std::make_shared<Shared>(std::move(parts))), handle_(std::move(handle)) {}

WebRtcStream::WebRtcStream(const WebRtcStream& other) : shared_(other.shared_), handle_(other.handle_) {}

WebRtcStream::WebRtcStream(WebRtcStream&& other) noexcept
    : shared_(std::move(other.shared_)),
      handle_(std::move(other.handle_)),
      closes_peer_on_release_(std::exchange(other.closes_peer_on_release_, false)) {}

WebRtcStream& WebRtcStream::operator=(WebRtcStream&& other) noexcept {
  if (this != &other) {
    if (shared_ && closes_peer_on_release_) spawn_peer_close();
    shared_ = std::move(other.shared_);
    handle_ = std::move(other.handle_);
    closes_peer_on_release_ = std::exchange(other.closes_peer_on_release_, false);
  }
  return *this;
}

WebRtcStream::~WebRtcStream() {
  if (shared_ && closes_peer_on_release_) spawn_peer_close();
}

stream::TransportStream WebRtcStream::into_transport_stream(const WebRtcStream& stream) {
  auto transport = std::make_unique<WebRtcStream>(stream);
  transport->closes_peer_on_release_ = true;
  return stream::TransportStream(std::move(transport));
}

void WebRtcStream::spawn_peer_close() const {
  const auto& io = shared_->parts.services->io;
  if (!io) return;
  asio::post(*io, [peer = shared_->parts.peer] {
    if (auto closed = peer->close(); !closed) VQX_DEBUG(webrtc_log(), "WebRTC close failed: {}", closed.error().text);
  });
}

void WebRtcStream::spawn_peer_close_holding_permit(AsyncSemaphore::Permit permit) const {
  const auto& io = shared_->parts.services->io;
  if (!io) return;  // the permit goes back at once
  // Later sends wait at the gate until the connection is closed, and then find it closed.
  asio::post(*io, [peer = shared_->parts.peer, permit = std::move(permit)]() mutable {
    if (auto closed = peer->close(); !closed) VQX_DEBUG(webrtc_log(), "WebRTC close failed: {}", closed.error().text);
    permit.release();
  });
}

asio::awaitable<WebRtcStream::Opened> WebRtcStream::watch_webrtc_state(std::shared_ptr<CancelSignal> cancel) const {
  auto seen = co_await shared_->parts.state->wait_for(
      [](const ChannelState& state) { return state.kind != ChannelState::Kind::Connecting; }, std::move(cancel));
  if (std::holds_alternative<ChannelStateWatch::Cancelled>(seen)) co_return Cancelled{};
  if (std::holds_alternative<ChannelStateWatch::Closed>(seen)) co_return std::string("channel closed");
  const ChannelState& state = std::get<ChannelState>(seen);
  if (state.kind == ChannelState::Kind::Closed) co_return "WebRTC connection closed: " + state.reason;
  co_return std::monostate{};
}

StackResult<std::shared_ptr<RawChannel>> WebRtcStream::data_channel() const {
  {
    std::lock_guard lock(shared_->raw_mutex);
    if (shared_->raw) return shared_->raw;
  }
  auto detached = shared_->parts.data_channel->get()->detach();
  if (!detached) return std::move(detached).error();
  std::lock_guard lock(shared_->raw_mutex);
  if (!shared_->raw) shared_->raw = std::move(*detached);  // racing first users share one
  return shared_->raw;
}

asio::awaitable<stream::IoResult<std::optional<stream::Frame>>> WebRtcStream::next(std::optional<stream::Deadline> deadline) {
  auto cancel = std::make_shared<CancelSignal>();
  DeadlineTimer timer(co_await asio::this_coro::executor, deadline, cancel);
  co_return co_await receive(cancel);
}

asio::awaitable<WebRtcStream::Received> WebRtcStream::receive(std::shared_ptr<CancelSignal> cancel) {
  // A receive given up at its deadline leaves what it read in the shared read state, so the
  // next receive on this stream or any clone goes on with the frame.
  const auto failed = [this](IoError error) {
    spawn_peer_close();
    return Received(std::move(error));
  };
  const Opened opened = co_await watch_webrtc_state(cancel);
  if (std::holds_alternative<Cancelled>(opened)) co_return IoError::deadline_elapsed();
  const auto* failure = std::get_if<std::string>(&opened);
  // A channel that closed still holds what it received before its close: the connection is
  // reported closed at once, but that is read to its end first, so nothing sent is lost.
  if (failure && !shared_->parts.channel_closed->load()) co_return failed(other(*failure));
  auto raw = data_channel();
  if (!raw) co_return failed(other(failure != nullptr ? *failure : raw.error().text));
  auto guard = co_await shared_->read_mutex.lock(cancel);
  if (!guard) co_return IoError::deadline_elapsed();

  ReadState& state = shared_->read_state;
  const auto fail_frame = [&](IoError error) {
    state.reassembly.clear();
    state.read.clear();
    return failed(std::move(error));
  };
  for (;;) {
    if (state.read.spare().size() < kReadWindow) state.read.reserve(kReadBuffer);
    auto read = co_await (*raw)->read(state.read.spare().first(kReadWindow), cancel);
    if (!read) co_return IoError::deadline_elapsed();
    if (!*read) co_return fail_frame(other("data channel read error: " + read->error().text));
    const std::size_t size = **read;
    if (size == 0) {
      VQX_DEBUG(webrtc_log(), "WebRTC data channel ended (reset or empty message)");
      state.reassembly.clear();
      spawn_peer_close();
      co_return Received(std::nullopt);
    }
    state.read.commit(size);
    shared_->bytes_received.fetch_add(size);

    const std::uint8_t header = state.read[0];
    if (header == kFragMore && size == 1) {
      co_return fail_frame({IoErrorKind::InvalidData, "WebRTC FRAG_MORE fragment carries no payload"});
    }
    if (header > kFragMore) {
      co_return fail_frame({IoErrorKind::InvalidData, "WebRTC fragment header " + std::to_string(header) +
                                                          " is neither FRAG_END nor FRAG_MORE"});
    }
    // The frame grows by what arrived, never by a size the peer announces.
    if (state.reassembly.size() + size - 1 > shared_->max_frame_size.load()) {
      co_return fail_frame({IoErrorKind::InvalidData, "WebRTC reassembled message exceeded maximum frame size"});
    }
    const std::span<const std::uint8_t> payload(state.read.data() + 1, size - 1);
    if (header == kFragMore) {
      state.reassembly.append(payload);
      state.read.clear();
      continue;
    }
    if (state.reassembly.empty()) {
      // A frame of one fragment is handed over without a copy.
      state.read.advance(1);
      co_return Received(state.read.split_to(size - 1));
    }
    state.reassembly.append(payload);
    state.read.clear();
    co_return Received(std::exchange(state.reassembly, ByteBuffer()));
  }
}

asio::awaitable<Status> WebRtcStream::send(std::span<const std::uint8_t> frame) {
  const std::uint64_t timeout = handle_.send_timeout_ms;
  bool partial = false;
  if (timeout == 0) {
    auto acquired = co_await shared_->send_gate->acquire();
    if (const auto* closed = std::get_if<AsyncSemaphore::Closed>(&acquired)) {
      co_return IoError(IoErrorKind::BrokenPipe, "WebRTC send gate closed: " + closed->reason);
    }
    auto permit = std::move(std::get<AsyncSemaphore::Permit>(acquired));
    auto sent = co_await send_fragments(frame, partial, nullptr);
    if (!sent->ok() && partial) spawn_peer_close_holding_permit(std::move(permit));
    co_return std::move(*sent);
  }

  const auto executor = co_await asio::this_coro::executor;
  {
    auto cancel = std::make_shared<CancelSignal>();
    DeadlineTimer timer(executor, stream::deadline_after(timeout), cancel);
    const Opened opened = co_await watch_webrtc_state(cancel);
    if (std::holds_alternative<Cancelled>(opened)) co_return IoError(IoErrorKind::TimedOut, "WebRTC connect timeout");
    if (const auto* failure = std::get_if<std::string>(&opened)) co_return other(*failure);
  }
  AsyncSemaphore::Permit permit;
  {
    auto cancel = std::make_shared<CancelSignal>();
    DeadlineTimer timer(executor, stream::deadline_after(timeout), cancel);
    auto acquired = co_await shared_->send_gate->acquire(cancel);
    if (std::holds_alternative<AsyncSemaphore::Cancelled>(acquired)) {
      co_return IoError(IoErrorKind::TimedOut, "WebRTC send gate timeout");
    }
    if (const auto* closed = std::get_if<AsyncSemaphore::Closed>(&acquired)) {
      co_return IoError(IoErrorKind::BrokenPipe, "WebRTC send gate closed: " + closed->reason);
    }
    permit = std::move(std::get<AsyncSemaphore::Permit>(acquired));
  }
  auto cancel = std::make_shared<CancelSignal>();
  DeadlineTimer timer(executor, stream::deadline_after(timeout), cancel);
  auto sent = co_await send_fragments(frame, partial, cancel);
  if (!sent) {
    spawn_peer_close_holding_permit(std::move(permit));
    co_return IoError(IoErrorKind::TimedOut, "WebRTC send timeout");
  }
  if (!sent->ok() && partial) spawn_peer_close_holding_permit(std::move(permit));
  co_return std::move(*sent);
}

asio::awaitable<std::optional<Status>> WebRtcStream::send_fragments(std::span<const std::uint8_t> frame, bool& partial,
                                                                     std::shared_ptr<CancelSignal> cancel) {
  partial = false;
  if (frame.size() > kMaxFrameSize) co_return Status(IoError(IoErrorKind::InvalidInput, "Overflow"));
  const Opened opened = co_await watch_webrtc_state(cancel);
  if (std::holds_alternative<Cancelled>(opened)) co_return std::nullopt;
  if (const auto* failure = std::get_if<std::string>(&opened)) co_return Status(other(*failure));
  auto raw = data_channel();
  if (!raw) co_return Status(other(raw.error().text));

  std::size_t offset = 0;
  for (;;) {
    const std::size_t end = std::min(offset + kFragmentPayload, frame.size());
    const bool more = offset + kFragmentPayload < frame.size();
    std::vector<std::uint8_t> message(1 + (end - offset));
    message[0] = more ? kFragMore : kFragEnd;
    std::copy(frame.begin() + static_cast<std::ptrdiff_t>(offset), frame.begin() + static_cast<std::ptrdiff_t>(end),
              message.begin() + 1);
    auto written = co_await (*raw)->write(message, cancel);
    if (!written) {
      partial = offset > 0;
      co_return std::nullopt;
    }
    if (!*written) {
      partial = offset > 0;
      co_return Status(other(written->error().text));
    }
    if (!more) co_return Status();
    offset = end;
  }
}

stream::Status WebRtcStream::set_key(stream::SecretKey key, bool, const stream::KeyExchangeTranscript& transcript) {
  key.wipe();
  switch (transcript.applied_version) {
    case static_cast<std::uint32_t>(stream::KeyExchangeVersion::SharedKey):
      mark_secured();
      return {};
    case static_cast<std::uint32_t>(stream::KeyExchangeVersion::PerDirection):
      return other("key exchange version 1 does not apply to WebRTC");
    default:
      return other("unsupported key exchange version " + std::to_string(transcript.applied_version));
  }
}

asio::awaitable<std::optional<std::string>> WebRtcStream::next_local_candidate() {
  auto received = co_await shared_->parts.local_candidates->receive();
  if (auto* text = std::get_if<std::string>(&received)) co_return std::move(*text);
  co_return std::nullopt;
}

asio::awaitable<Status> WebRtcStream::set_remote_endpoint(std::string_view endpoint) {
  auto json = decode_webrtc_endpoint(endpoint);
  if (!json) co_return std::move(json).error();
  auto description = read_session_description(*json);
  if (!description) co_return IoError(IoErrorKind::InvalidInput, description.error());
  auto applied = co_await shared_->parts.peer->set_remote_description(std::move(*description));
  if (!applied) co_return other(applied.error().text);
  co_return Status();
}

Status WebRtcStream::add_remote_candidate(std::string_view json) {
  auto candidate = read_remote_candidate(json);
  if (!candidate) return IoError(IoErrorKind::InvalidInput, candidate.error());
  if (candidate->multicast_dns) return {};
  auto added = shared_->parts.peer->add_remote_candidate(candidate->candidate);
  if (!added) return other(added.error().text);
  return {};
}

}  // namespace vqx::webrtc
