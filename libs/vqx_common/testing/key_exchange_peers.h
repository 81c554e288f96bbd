#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "stream/asio.h"
#include "stream/io_result.h"
#include "stream/secret_key.h"
#include "stream/transport_stream.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// The long-term signing key of a test rendezvous server. Clients verify what the server signs
// with `public_key`.
struct ServerSigningKey {
  std::array<std::uint8_t, 32> public_key{};
  stream::SecretKey seed;

  static ServerSigningKey generate();
  // The combined form: 64-byte signature, then the message.
  std::string sign(std::span<const std::uint8_t> message) const;
};

// What the server side offers in its KeyExchange.
struct KeyExchangeOffer {
  std::uint32_t version = 1;
  // When set, the server also signs its parameters (its ephemeral key and the version) after
  // this label, as servers that confirm the version do.
  std::optional<std::string> params_label;
};

// The server's side of the key exchange: sends its signed ephemeral key, reads the client's
// answer, opens the session key and installs the session as the responder.
asio::awaitable<stream::Status> serve_key_exchange(stream::TransportStream& stream, const ServerSigningKey& key,
                                                   const KeyExchangeOffer& offer);

// The client's side: reads the server's KeyExchange, checks its signature against
// `server_public_key`, answers with a fresh key pair and a sealed session key and installs the
// session as the initiator.
asio::awaitable<stream::Status> answer_key_exchange(stream::TransportStream& stream,
                                                    std::span<const std::uint8_t, 32> server_public_key);

}  // namespace vqx::tcp::testing
