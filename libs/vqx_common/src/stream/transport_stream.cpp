#include "stream/transport_stream.h"

namespace vqx::stream {

asio::awaitable<Status> TransportStream::send(const protos::RendezvousEnvelope& envelope) {
  const protos::Bytes payload = envelope.write_to_bytes();
  co_return co_await transport_->send(payload);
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
