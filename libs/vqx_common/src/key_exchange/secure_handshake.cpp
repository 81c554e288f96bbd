#include "key_exchange/secure_handshake.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "log/log.h"
#include "protos/record_coder.h"
#include "protos/rendezvous_envelope.h"

namespace vqx::key_exchange {
namespace {

using protos::Bytes;
using stream::IoError;
using stream::IoErrorKind;

constexpr std::size_t kKeySize = 32;
constexpr std::uint8_t kParamsFlag = 0x80;  // in the last byte of the server's ephemeral key

const std::array<std::uint8_t, crypto_box_NONCEBYTES> kZeroNonce{};

IoError failure(const char* text) { return {IoErrorKind::InvalidData, text}; }

constexpr const char* kInvalidMessage = "Handshake failed: invalid key exchange message";
constexpr const char* kBadParams = "Missing or invalid signed key exchange parameters";

// The message inside an Ed25519 combined-form signature, when it verifies with `key`.
std::optional<Bytes> open_signed(const Bytes& signed_message, std::span<const std::uint8_t, kKeySize> key) {
  if (signed_message.size() < crypto_sign_BYTES) return std::nullopt;
  Bytes message(signed_message.size());
  unsigned long long length = 0;
  if (crypto_sign_open(message.data(), &length, signed_message.data(), signed_message.size(), key.data()) != 0) {
    return std::nullopt;
  }
  message.resize(static_cast<std::size_t>(length));
  return message;
}

// The earlier of `limit` from now and the caller's deadline.
stream::Deadline step_deadline(std::chrono::milliseconds limit, const std::optional<stream::Deadline>& until) {
  const stream::Deadline own = stream::deadline_after(static_cast<std::uint64_t>(std::max<std::int64_t>(0, limit.count())))
                                   .value_or(stream::Deadline::max());
  return until ? std::min(own, *until) : own;
}

// Checks the server's KeyExchange; the ephemeral key it signed.
stream::IoResult<Bytes> verified_server_key(const protos::KeyExchange& hello,
                                            std::span<const std::uint8_t, kKeySize> server_key,
                                            std::string_view params_label) {
  if (hello.keys.size() != 1) return failure(kInvalidMessage);
  auto ephemeral = open_signed(hello.keys[0], server_key);
  if (!ephemeral) return failure("Signature mismatch in key exchange");
  if (ephemeral->size() != kKeySize) return failure("Wrong their public length in key exchange");
  const bool params_required = (ephemeral->back() & kParamsFlag) != 0 || !hello.signed_params.empty();
  if (!params_required) return std::move(*ephemeral);
  const auto opened = open_signed(hello.signed_params, server_key);
  const auto params = opened ? parse_signed_key_exchange_params(*opened, params_label) : std::nullopt;
  if (!params) return failure(kBadParams);
  if (params->public_key != *ephemeral || params->version != hello.version) {
    return failure("Key exchange version or public key does not match its signature");
  }
  return std::move(*ephemeral);
}

}  // namespace

std::optional<SignedParams> parse_signed_key_exchange_params(std::span<const std::uint8_t> opened,
                                                             std::string_view label) {
  if (opened.size() < label.size() || !std::equal(label.begin(), label.end(), opened.begin())) return std::nullopt;
  auto params = protos::decode_record<SignedParams>(opened.subspan(label.size()));
  if (!params) return std::nullopt;
  return std::move(*params);
}

std::optional<KeyExchangeReply> make_key_exchange_reply(std::span<const std::uint8_t, 32> server_ephemeral_key) {
  ensure_sodium_ready();
  KeyExchangeReply reply;
  reply.client_public_key.resize(crypto_box_PUBLICKEYBYTES);
  stream::SecretKey client_secret;
  crypto_box_keypair(reply.client_public_key.data(), client_secret.mutable_view().data());
  randombytes_buf(reply.session_key.mutable_view().data(), stream::SecretKey::kSize);
  reply.sealed_session_key.resize(crypto_box_MACBYTES + stream::SecretKey::kSize);
  const bool boxed =
      crypto_box_easy(reply.sealed_session_key.data(), reply.session_key.view().data(), stream::SecretKey::kSize,
                      kZeroNonce.data(), server_ephemeral_key.data(), client_secret.view().data()) == 0;
  client_secret.wipe();
  if (!boxed) return std::nullopt;
  return reply;
}

asio::awaitable<stream::Status> secure_tcp_handshake(stream::TransportStream& stream, std::string_view server_key,
                                                     const HandshakeSettings& settings) {
  const auto decoded = decode_base64(server_key);
  if (!decoded || decoded->size() != kKeySize) {
    co_return failure("Handshake failed: invalid public key from rendezvous server");
  }
  std::array<std::uint8_t, kKeySize> key{};
  std::copy(decoded->begin(), decoded->end(), key.begin());

  auto received = co_await stream.transport().next(step_deadline(settings.receive_limit, settings.until));
  if (!received) co_return std::move(received).error();
  if (!*received) co_return failure(kInvalidMessage);
  const auto envelope = protos::RendezvousEnvelope::merge_from((*received)->bytes());
  const protos::KeyExchange* hello = envelope ? envelope->get<protos::KeyExchange>() : nullptr;
  if (hello == nullptr) co_return failure(kInvalidMessage);

  auto ephemeral = verified_server_key(*hello, key, settings.params_label);
  if (!ephemeral) co_return std::move(ephemeral).error();
  auto reply = make_key_exchange_reply(std::span<const std::uint8_t, kKeySize>(ephemeral->data(), kKeySize));
  if (!reply) co_return failure("Handshake failed: the server's key cannot be used");

  const std::uint32_t negotiated = hello->version != 0 ? 1 : 0;
  protos::KeyExchange answer;
  answer.keys = {reply->client_public_key, reply->sealed_session_key};
  answer.version = negotiated;
  const protos::RendezvousEnvelope answer_envelope(std::move(answer));
  if (auto sent = co_await stream.send_until(answer_envelope, step_deadline(settings.send_limit, settings.until));
      !sent) {
    co_return sent;
  }
  const stream::KeyExchangeTranscript transcript{reply->client_public_key, *ephemeral, hello->version, negotiated};
  if (auto installed = stream.set_key(std::move(reply->session_key), true, transcript); !installed) {
    co_return installed;
  }
  if (settings.log_success) VQX_INFO(log::get("libmarovane::common"), "Connection secured");
  co_return stream::Status();
}

}  // namespace vqx::key_exchange
