#include "stream/session_keys.h"

#include <string>

#include <sodium.h>

namespace vqx::stream {
namespace {

IoError plain_error(std::string message) { return {IoErrorKind::Other, std::move(message)}; }

std::array<std::uint8_t, 4> little_endian(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Wipes the hashing state when the derivation ends, whichever way it ends.
struct HashState {
  crypto_generichash_state state;
  ~HashState() { sodium_memzero(&state, sizeof state); }
};

}  // namespace

IoResult<SecretKey> session_key_kdf(const SecretKey& shared_secret, std::uint8_t direction,
                                  const KeyExchangeTranscript& transcript) {
  if (transcript.first_public_key.size() != 32 || transcript.second_public_key.size() != 32) {
    return plain_error("key exchange transcript has a public key of the wrong length");
  }
  if (sodium_init() < 0) return plain_error("key derivation failed");
  HashState hash;
  SecretKey key;
  const auto signed_version = little_endian(transcript.signed_version);
  const auto applied_version = little_endian(transcript.applied_version);
  const bool ok =
      crypto_generichash_init(&hash.state, shared_secret.view().data(), SecretKey::kSize, SecretKey::kSize) == 0 &&
      crypto_generichash_update(&hash.state, kSessionKeyLabel.data(), kSessionKeyLabel.size()) == 0 &&
      crypto_generichash_update(&hash.state, &direction, 1) == 0 &&
      crypto_generichash_update(&hash.state, signed_version.data(), signed_version.size()) == 0 &&
      crypto_generichash_update(&hash.state, applied_version.data(), applied_version.size()) == 0 &&
      crypto_generichash_update(&hash.state, transcript.first_public_key.data(), 32) == 0 &&
      crypto_generichash_update(&hash.state, transcript.second_public_key.data(), 32) == 0 &&
      crypto_generichash_final(&hash.state, key.mutable_view().data(), SecretKey::kSize) == 0;
  if (!ok) return plain_error("key derivation failed");
  return key;
}

IoResult<EncryptionState> derive_session_keys(SecretKey shared_secret, bool initiator,
                                            const KeyExchangeTranscript& transcript) {
  auto initiator_sends = session_key_kdf(shared_secret, 1, transcript);
  if (!initiator_sends) return std::move(initiator_sends).error();
  auto responder_sends = session_key_kdf(shared_secret, 2, transcript);
  if (!responder_sends) return std::move(responder_sends).error();
  if (initiator) {
    return EncryptionState(std::move(*initiator_sends), KeyMode::Split, std::move(*responder_sends));
  }
  return EncryptionState(std::move(*responder_sends), KeyMode::Split, std::move(*initiator_sends));
}

Status install_session_keys(std::optional<EncryptionState>& state, SecretKey exchanged_key, bool initiator,
                            const KeyExchangeTranscript& transcript) {
  switch (transcript.applied_version) {
    case static_cast<std::uint32_t>(KeyExchangeVersion::SharedKey):
      state.emplace(std::move(exchanged_key), KeyMode::Shared);
      return {};
    case static_cast<std::uint32_t>(KeyExchangeVersion::PerDirection): {
      auto derived = derive_session_keys(std::move(exchanged_key), initiator, transcript);
      if (!derived) return std::move(derived).error();
      state.emplace(std::move(*derived));
      return {};
    }
    default:
      return plain_error("unsupported key exchange version " + std::to_string(transcript.applied_version));
  }
}

}  // namespace vqx::stream
