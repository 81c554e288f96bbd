#include "stream/transport_stream.h"

namespace vqx::stream {

asio::awaitable<Status> TransportStream::send(const protos::RendezvousEnvelope& envelope) {
  const protos::Bytes payload = envelope.write_to_bytes();
  co_return co_await transport_->send(payload);
}

asio::awaitable<Status> TransportStream::send_until(const protos::RendezvousEnvelope& envelope, Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) co_return IoError::deadline_elapsed();
  const std::uint64_t previous = transport_->send_timeout();
  transport_->set_send_timeout(static_cast<std::uint64_t>(left.count()));
  auto sent = co_await send(envelope);
  transport_->set_send_timeout(previous);
  co_return sent;
}

asio::awaitable<IoResult<std::optional<Frame>>> TransportStream::next() {
  co_return co_await transport_->next(std::nullopt);
}

asio::awaitable<std::optional<IoResult<Frame>>> TransportStream::next_timeout(std::uint64_t milliseconds) {
  auto received = co_await transport_->next(deadline_after(milliseconds));
  if (!received.ok()) {
    if (received.error().kind() == IoErrorKind::DeadlineElapsed) co_return std::nullopt;
    co_return IoResult<Frame>(std::move(received).error());
  }
  if (!received->has_value()) co_return std::nullopt;
  co_return IoResult<Frame>(std::move(**received));
}

}  // namespace vqx::stream
