#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "protos/rendezvous_envelope.h"
#include "stream/transport.h"

namespace vqx::stream {

// The message channel to a rendezvous or relay server, over whichever transport opened it.
// Callers send envelopes and receive raw frames, which they decode themselves. Dropping the
// stream closes the connection and wipes its keys.
class TransportStream {
 public:
  explicit TransportStream(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

  // Encodes the envelope and sends it as one frame.
  asio::awaitable<Status> send(const protos::RendezvousEnvelope& envelope);
  // The same, failing with "deadline has elapsed" when the send is not done by `deadline`; the
  // transport's own send limit is left as it was.
  asio::awaitable<Status> send_until(const protos::RendezvousEnvelope& envelope, Deadline deadline);

  // The next frame, none at the end of the stream, or an error; waits without limit.
  asio::awaitable<IoResult<std::optional<Frame>>> next();

  // The next frame or an error; none when the stream ended or the time ran out first, which
  // callers do not tell apart. A time-out loses no data: the next receive goes on from there.
  asio::awaitable<std::optional<IoResult<Frame>>> next_timeout(std::uint64_t milliseconds);

  Status set_key(SecretKey key, bool initiator, const KeyExchangeTranscript& transcript) {
    return transport_->set_key(std::move(key), initiator, transcript);
  }

  Transport& transport() { return *transport_; }
  const Transport& transport() const { return *transport_; }

 private:
  std::unique_ptr<Transport> transport_;
};

}  // namespace vqx::stream
