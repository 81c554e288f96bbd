#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "stream/encryption.h"
#include "stream/io_result.h"
#include "stream/secret_key.h"

namespace vqx::stream {

// Version of the key exchange, as carried on the wire.
enum class KeyExchangeVersion : std::uint32_t {
  SharedKey = 0,     // one session key for both directions
  PerDirection = 1,  // one key per direction, derived from the session key and the transcript
};

// What both sides saw of one key exchange; binding the derived keys to it means a tampered
// exchange yields keys that do not match.
struct KeyExchangeTranscript {
  std::vector<std::uint8_t> first_public_key;   // the initiator's ephemeral key, 32 bytes
  std::vector<std::uint8_t> second_public_key;  // the responder's key, 32 bytes
  std::uint32_t signed_version = 0;             // the version the responder's signature confirms
  std::uint32_t applied_version = 0;            // the version in force (1 unless signed_version is 0)
};

// Label that opens every derivation input, so keys derived here serve this protocol only.
// Both peers must use the same bytes.
inline constexpr std::array<std::uint8_t, 8> kSessionKeyLabel = {'v', 'q', 'x', 's', 'k', 'd', 'f', '1'};

// The key of one direction (1: sent by the initiator, 2: sent by the responder).
IoResult<SecretKey> session_key_kdf(const SecretKey& shared_secret, std::uint8_t direction,
                                  const KeyExchangeTranscript& transcript);

// Both directions' keys, arranged so that each side sends with the key the other receives
// with. The shared secret is wiped on every path.
IoResult<EncryptionState> derive_session_keys(SecretKey shared_secret, bool initiator,
                                            const KeyExchangeTranscript& transcript);

// Installs the session of a TCP or WebSocket stream after a key exchange: replaces `state`
// (wiping the old keys) by the state of the transcript's applied version, or leaves it as it
// was and fails. The exchanged key is wiped on every path.
Status install_session_keys(std::optional<EncryptionState>& state, SecretKey exchanged_key, bool initiator,
                            const KeyExchangeTranscript& transcript);

}  // namespace vqx::stream
