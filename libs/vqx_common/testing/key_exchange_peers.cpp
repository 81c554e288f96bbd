#include "vqx_common/testing/key_exchange_peers.h"

#include <sodium.h>

#include "protos/record_coder.h"
#include "protos/rendezvous_envelope.h"

namespace vqx::tcp::testing {
namespace {

using protos::Bytes;

// What a server signs when it confirms its version.
struct SignedKeyExchangeParams {
  Bytes public_key;
  std::uint32_t version = 0;
  protos::UnknownFields unknown_fields;
};

stream::IoError failure(std::string message) { return {stream::IoErrorKind::InvalidData, std::move(message)}; }

const std::array<std::uint8_t, crypto_box_NONCEBYTES> kZeroNonce{};

// The KeyExchange of the next frame, or why there is none.
asio::awaitable<stream::IoResult<protos::KeyExchange>> receive_key_exchange(stream::TransportStream& stream) {
  auto received = co_await stream.next();
  if (!received) co_return std::move(received).error();
  if (!*received) co_return failure("connection closed during the key exchange");
  auto envelope = protos::RendezvousEnvelope::merge_from((*received)->bytes());
  if (!envelope || !envelope->get<protos::KeyExchange>()) co_return failure("expected a key exchange message");
  co_return std::move(*envelope->get<protos::KeyExchange>());
}

}  // namespace
}  // namespace vqx::tcp::testing

namespace vqx::protos {
template <>
struct RecordTable<tcp::testing::SignedKeyExchangeParams> {
  using R = tcp::testing::SignedKeyExchangeParams;
  static constexpr auto fields = std::make_tuple(field(1, &R::public_key), field(2, &R::version));
};
}  // namespace vqx::protos

namespace vqx::tcp::testing {

ServerSigningKey ServerSigningKey::generate() {
  if (sodium_init() < 0) std::abort();
  ServerSigningKey key;
  randombytes_buf(key.seed.mutable_view().data(), stream::SecretKey::kSize);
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
  std::array<std::uint8_t, crypto_box_PUBLICKEYBYTES> ephemeral_public{};
  stream::SecretKey ephemeral_secret;
  crypto_box_keypair(ephemeral_public.data(), ephemeral_secret.mutable_view().data());

  protos::KeyExchange hello;
  const std::string signed_key = key.sign(ephemeral_public);
  hello.keys.emplace_back(signed_key.begin(), signed_key.end());
  hello.version = offer.version;
  if (offer.params_label) {
    SignedKeyExchangeParams params{Bytes(ephemeral_public.begin(), ephemeral_public.end()), offer.version, {}};
    Bytes message(offer.params_label->begin(), offer.params_label->end());
    const Bytes encoded = protos::encode_record(params);
    message.insert(message.end(), encoded.begin(), encoded.end());
    const std::string signed_params = key.sign(message);
    hello.signed_params.assign(signed_params.begin(), signed_params.end());
  }
  if (auto sent = co_await stream.send(protos::RendezvousEnvelope(std::move(hello))); !sent) co_return sent;

  auto answer = co_await receive_key_exchange(stream);
  if (!answer) co_return std::move(answer).error();
  if (answer->keys.size() != 2 || answer->keys[0].size() != crypto_box_PUBLICKEYBYTES ||
      answer->keys[1].size() != crypto_box_MACBYTES + stream::SecretKey::kSize) {
    co_return failure("malformed key exchange answer");
  }
  stream::SecretKey session_key;
  if (crypto_box_open_easy(session_key.mutable_view().data(), answer->keys[1].data(), answer->keys[1].size(),
                           kZeroNonce.data(), answer->keys[0].data(), ephemeral_secret.view().data()) != 0) {
    co_return failure("session key does not open");
  }
  stream::KeyExchangeTranscript transcript{answer->keys[0], Bytes(ephemeral_public.begin(), ephemeral_public.end()),
                                           offer.version, answer->version};
  co_return stream.set_key(std::move(session_key), false, transcript);
}

asio::awaitable<stream::Status> answer_key_exchange(stream::TransportStream& stream,
                                                    std::span<const std::uint8_t, 32> server_public_key) {
  auto hello = co_await receive_key_exchange(stream);
  if (!hello) co_return std::move(hello).error();
  if (hello->keys.size() != 1) co_return failure("expected one signed key");
  Bytes server_ephemeral(hello->keys[0].size());
  unsigned long long opened_length = 0;
  if (crypto_sign_open(server_ephemeral.data(), &opened_length, hello->keys[0].data(), hello->keys[0].size(),
                       server_public_key.data()) != 0) {
    co_return failure("signature mismatch");
  }
  server_ephemeral.resize(opened_length);
  if (server_ephemeral.size() != crypto_box_PUBLICKEYBYTES) co_return failure("wrong server key length");

  Bytes client_public(crypto_box_PUBLICKEYBYTES);
  stream::SecretKey client_secret;
  crypto_box_keypair(client_public.data(), client_secret.mutable_view().data());
  stream::SecretKey session_key;
  randombytes_buf(session_key.mutable_view().data(), stream::SecretKey::kSize);
  Bytes sealed(crypto_box_MACBYTES + stream::SecretKey::kSize);
  const bool boxed = crypto_box_easy(sealed.data(), session_key.view().data(), stream::SecretKey::kSize,
                                     kZeroNonce.data(), server_ephemeral.data(), client_secret.view().data()) == 0;
  client_secret.wipe();
  if (!boxed) co_return failure("server key unusable");

  const std::uint32_t negotiated = hello->version != 0 ? 1 : 0;
  protos::KeyExchange reply;
  reply.keys.push_back(client_public);
  reply.keys.push_back(sealed);
  reply.version = negotiated;
  if (auto sent = co_await stream.send(protos::RendezvousEnvelope(std::move(reply))); !sent) co_return sent;
  stream::KeyExchangeTranscript transcript{client_public, server_ephemeral, hello->version, negotiated};
  co_return stream.set_key(std::move(session_key), true, transcript);
}

}  // namespace vqx::tcp::testing
