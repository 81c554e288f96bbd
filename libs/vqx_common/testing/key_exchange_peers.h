#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "key_exchange/secure_handshake.h"
#include "protos/rendezvous_envelope.h"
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
  static ServerSigningKey from_seed(std::span<const std::uint8_t, 32> seed);
  // The combined form: 64-byte signature, then the message.
  std::string sign(std::span<const std::uint8_t> message) const;
};

// The parameter label of the test servers; the daemon's comes from its brand profile.
inline constexpr std::string_view kTestParamsLabel = "test-params";

// What the server side offers in its KeyExchange.
struct KeyExchangeOffer {
  KeyExchangeOffer() = default;
  explicit KeyExchangeOffer(std::uint32_t offered, std::optional<std::string> label = std::nullopt)
      : version(offered), params_label(std::move(label)) {}

  std::uint32_t version = 1;
  // When set, the server also signs its parameters (its ephemeral key and the version) after
  // this label, as servers that confirm the version do.
  std::optional<std::string> params_label;
  // Sets bit 7 of the ephemeral key's last byte, which tells the client that signed parameters
  // must come with it (the key agreement ignores the bit).
  bool flag_ephemeral = false;
  // Faults for tests of the client: parameters signed with another key, or changed after they
  // were made from the offer.
  const ServerSigningKey* params_signer = nullptr;
  std::function<void(key_exchange::SignedParams&)> alter_params;
  // Sent in place of the KeyExchange; the exchange then ends there.
  std::optional<protos::RendezvousEnvelope> first_frame;
  // Where to note the version the client answered with, when a test wants to see it.
  std::uint32_t* answered_version = nullptr;
};

// The server's side of the key exchange: sends its signed ephemeral key, reads the client's
// answer, opens the session key and installs the session as the responder.
asio::awaitable<stream::Status> serve_key_exchange(stream::TransportStream& stream, const ServerSigningKey& key,
                                                   const KeyExchangeOffer& offer);

// The client's side, as the daemon runs it: reads the server's KeyExchange, checks its
// signatures against `server_public_key`, answers with a fresh key pair and a sealed session
// key and installs the session as the initiator.
asio::awaitable<stream::Status> answer_key_exchange(stream::TransportStream& stream,
                                                    std::span<const std::uint8_t, 32> server_public_key,
                                                    std::string_view params_label = kTestParamsLabel);

}  // namespace vqx::tcp::testing
