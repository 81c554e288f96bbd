#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protos/field_table.h"
#include "stream/asio.h"
#include "stream/deadline.h"
#include "stream/io_result.h"
#include "stream/secret_key.h"
#include "stream/transport_stream.h"

// The client's side of the signed key exchange with a rendezvous server. The server speaks
// first: it sends an ephemeral X25519 key signed with its long-term Ed25519 key (and, when it
// confirms the version, its signed parameters); the client answers with a fresh key pair of its
// own and a random session key boxed to the server's ephemeral key, and both sides then seal
// every frame.
namespace vqx::key_exchange {

namespace asio = boost::asio;

// What a server that confirms its version signs after the parameter label: its ephemeral key
// and the version it offers.
struct SignedParams {
  protos::Bytes public_key;
  std::uint32_t version = 0;
  protos::UnknownFields unknown_fields;
};

// The parameters in `opened` (the label, then the record); none when the label does not lead
// or the record is malformed.
std::optional<SignedParams> parse_signed_key_exchange_params(std::span<const std::uint8_t> opened,
                                                             std::string_view label);

// The client's half of one exchange: its ephemeral public key, the session key boxed to the
// server's ephemeral key (48 bytes), and the session key itself. The key pair is new on every
// call, since the box uses the all-zero nonce; its secret half is wiped once the box is made.
struct KeyExchangeReply {
  protos::Bytes client_public_key;
  protos::Bytes sealed_session_key;
  stream::SecretKey session_key;
};
std::optional<KeyExchangeReply> make_key_exchange_reply(std::span<const std::uint8_t, 32> server_ephemeral_key);

struct HandshakeSettings {
  // The 11 bytes in front of the signed parameters; the server must sign with the same.
  std::string_view params_label;
  // Limits on receiving the server's KeyExchange and on sending the answer.
  std::chrono::milliseconds receive_limit{18'000};
  std::chrono::milliseconds send_limit{18'000};
  // A deadline of the caller's that neither step may pass.
  std::optional<stream::Deadline> until;
  // Logs "Connection secured" at info level on success.
  bool log_success = false;
};

// Runs the exchange on `stream`, checking the server's signatures with `server_key` (standard
// Base64 of the 32-byte Ed25519 public key). On success every later frame of the stream is
// sealed; on failure nothing was installed. A step that runs out of time fails with "deadline
// has elapsed".
asio::awaitable<stream::Status> secure_tcp_handshake(stream::TransportStream& stream, std::string_view server_key,
                                                     const HandshakeSettings& settings);

}  // namespace vqx::key_exchange

namespace vqx::protos {
template <>
struct RecordTable<key_exchange::SignedParams> {
  using R = key_exchange::SignedParams;
  static constexpr auto fields = std::make_tuple(field(1, &R::public_key), field(2, &R::version));
};
}  // namespace vqx::protos
