#pragma once

#include <functional>
#include <optional>

#include "protos/rendezvous_envelope.h"
#include "stream/asio.h"
#include "stream/transport_stream.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// Answers each envelope that arrives with what `respond` returns (nothing: no answer), until
// the peer closes the connection or a receive fails.
using Responder = std::function<std::optional<protos::RendezvousEnvelope>(const protos::RendezvousEnvelope&)>;
asio::awaitable<void> serve_requests(stream::TransportStream& stream, Responder respond);

}  // namespace vqx::tcp::testing
