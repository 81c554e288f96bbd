#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/byte_buffer.h"
#include "stream/io_result.h"
#include "stream/secret_key.h"

namespace vqx::stream {

// Bytes a sealed record adds to its payload: the authenticator in front of the ciphertext.
inline constexpr std::size_t kRecordOverhead = 16;
inline constexpr std::size_t kNonceSize = 24;

enum class KeyMode {
  Shared,  // version 0: one key for both directions
  Split,   // version 1: key_a sends, key_b receives
};

// The session keys of one stream and the counters behind its nonces. Every payload sent after
// the keys are installed is sealed as a secret-key box under the next send counter; every
// frame received is opened under the next receive counter.
class EncryptionState {
 public:
  EncryptionState(SecretKey key_a, KeyMode mode, SecretKey key_b = {});

  KeyMode mode() const { return mode_; }
  const SecretKey& key_a() const { return key_a_; }
  const SecretKey& key_b() const { return key_b_; }
  std::uint64_t send_counter() const { return send_counter_; }
  std::uint64_t receive_counter() const { return receive_counter_; }

  // Seals one payload under the next send counter: authenticator, then ciphertext.
  ByteBuffer encrypt_record(std::span<const std::uint8_t> payload);
  // The same record written into `out`, which holds exactly payload.size() + kRecordOverhead
  // bytes and may not overlap the payload: a sender seals straight into its frame.
  void encrypt_record_into(std::span<const std::uint8_t> payload, std::span<std::uint8_t> out);

  // Opens a received record in place under the next receive counter. The counter advances
  // whether or not the record opens, since the peer spent that value on it. A frame of 0 or 1
  // byte cannot be a sealed record: it is refused without spending a counter value.
  Status decrypt_record(ByteBuffer& frame);

 private:
  SecretKey key_a_;
  SecretKey key_b_;
  KeyMode mode_;
  std::uint64_t send_counter_ = 0;
  std::uint64_t receive_counter_ = 0;
};

// The nonce of the record with this counter: the counter as 8 little-endian bytes, then zeros.
std::array<std::uint8_t, kNonceSize> record_nonce(std::uint64_t counter);

}  // namespace vqx::stream
