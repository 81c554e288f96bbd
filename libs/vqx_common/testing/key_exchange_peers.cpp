#include "vqx_common/testing/key_exchange_peers.h"

#include <sodium.h>

#include "base/base64.h"
#include "protos/record_coder.h"

namespace vqx::tcp::testing {
namespace {

using protos::Bytes;

stream::IoError failure(std::string message) { return {stream::IoErrorKind::InvalidData, std::move(message)}; }

const std::array<std::uint8_t, crypto_box_NONCEBYTES> kZeroNonce{};
constexpr std::uint8_t kParamsFlag = 0x80;

// The KeyExchange of the next frame, or why there is none.
asio::awaitable<stream::IoResult<protos::KeyExchange>> receive_key_exchange(stream::TransportStream& stream) {
  auto received = co_await stream.next();
  if (!received) co_return std::move(received).error();
  if (!*received) co_return failure("connection closed during the key exchange");
  auto envelope = protos::RendezvousEnvelope::merge_from((*received)->bytes());
  if (!envelope || !envelope->get<protos::KeyExchange>()) co_return failure("expected a key exchange message");
  co_return std::move(*envelope->get<protos::KeyExchange>());
}

// The server's signed parameters for `offer`, after its label.
std::string signed_params(const ServerSigningKey& key, const KeyExchangeOffer& offer, const Bytes& ephemeral_public) {
  key_exchange::SignedParams params{ephemeral_public, offer.version, {}};
  if (offer.alter_params) offer.alter_params(params);
  Bytes message(offer.params_label->begin(), offer.params_label->end());
  const Bytes encoded = protos::encode_record(params);
  message.insert(message.end(), encoded.begin(), encoded.end());
  return (offer.params_signer != nullptr ? *offer.params_signer : key).sign(message);
}

}  // namespace

ServerSigningKey ServerSigningKey::generate() {
  if (sodium_init() < 0) std::abort();
  std::array<std::uint8_t, stream::SecretKey::kSize> seed{};
  randombytes_buf(seed.data(), seed.size());
  ServerSigningKey key = from_seed(seed);
  sodium_memzero(seed.data(), seed.size());
  return key;
}

ServerSigningKey ServerSigningKey::from_seed(std::span<const std::uint8_t, 32> seed) {
  if (sodium_init() < 0) std::abort();
  ServerSigningKey key;
  key.seed = stream::SecretKey(seed);
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
  crypto_sign_seed_keypair(key.public_key.data(), secret.data(), key.seed.view().data());
  sodium_memzero(secret.data(), secret.size());
  return key;
}

std::string ServerSigningKey::sign(std::span<const std::uint8_t> message) const {
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key_again{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
  crypto_sign_seed_keypair(public_key_again.data(), secret.data(), seed.view().data());
  std::string signed_message(crypto_sign_BYTES + message.size(), '\0');
  crypto_sign(reinterpret_cast<std::uint8_t*>(signed_message.data()), nullptr, message.data(), message.size(),
              secret.data());
  sodium_memzero(secret.data(), secret.size());
  return signed_message;
}

asio::awaitable<stream::Status> serve_key_exchange(stream::TransportStream& stream, const ServerSigningKey& key,
                                                   const KeyExchangeOffer& offer) {
  if (offer.first_frame) {
    if (auto sent = co_await stream.send(*offer.first_frame); !sent) co_return sent;
    co_return failure("sent another message instead of the key exchange");
  }
  Bytes ephemeral_public(crypto_box_PUBLICKEYBYTES);
  stream::SecretKey ephemeral_secret;
  crypto_box_keypair(ephemeral_public.data(), ephemeral_secret.mutable_view().data());
  if (offer.flag_ephemeral) ephemeral_public.back() |= kParamsFlag;

  protos::KeyExchange hello;
  const std::string signed_key = key.sign(ephemeral_public);
  hello.keys.emplace_back(signed_key.begin(), signed_key.end());
  hello.version = offer.version;
  if (offer.params_label) {
    const std::string params = signed_params(key, offer, ephemeral_public);
    hello.signed_params.assign(params.begin(), params.end());
  }
  if (auto sent = co_await stream.send(protos::RendezvousEnvelope(std::move(hello))); !sent) co_return sent;

  auto answer = co_await receive_key_exchange(stream);
  if (!answer) co_return std::move(answer).error();
  if (answer->keys.size() != 2 || answer->keys[0].size() != crypto_box_PUBLICKEYBYTES ||
      answer->keys[1].size() != crypto_box_MACBYTES + stream::SecretKey::kSize) {
    co_return failure("malformed key exchange answer");
  }
  if (offer.answered_version != nullptr) *offer.answered_version = answer->version;
  stream::SecretKey session_key;
  if (crypto_box_open_easy(session_key.mutable_view().data(), answer->keys[1].data(), answer->keys[1].size(),
                           kZeroNonce.data(), answer->keys[0].data(), ephemeral_secret.view().data()) != 0) {
    co_return failure("session key does not open");
  }
  stream::KeyExchangeTranscript transcript{answer->keys[0], ephemeral_public, offer.version, answer->version};
  co_return stream.set_key(std::move(session_key), false, transcript);
}

asio::awaitable<stream::Status> answer_key_exchange(stream::TransportStream& stream,
                                                    std::span<const std::uint8_t, 32> server_public_key,
                                                    std::string_view params_label) {
  key_exchange::HandshakeSettings settings;
  settings.params_label = params_label;
  co_return co_await key_exchange::secure_tcp_handshake(stream, encode_base64(server_public_key), settings);
}

}  // namespace vqx::tcp::testing
