#include "stream/encryption.h"

#include <sodium.h>

#include <cassert>

namespace vqx::stream {
namespace {

IoError decryption_error() { return {IoErrorKind::Other, "decryption error"}; }

}  // namespace

EncryptionState::EncryptionState(SecretKey key_a, KeyMode mode, SecretKey key_b)
    : key_a_(std::move(key_a)), key_b_(std::move(key_b)), mode_(mode) {
  // Until libsodium is initialised it seals with its slow portable code. Initialising again is
  // harmless, and a failure (no random source) does not affect sealing.
  [[maybe_unused]] const int initialised = sodium_init();
}

std::array<std::uint8_t, kNonceSize> record_nonce(std::uint64_t counter) {
  std::array<std::uint8_t, kNonceSize> nonce{};
  for (std::size_t i = 0; i < 8; ++i) nonce[i] = static_cast<std::uint8_t>(counter >> (8 * i));
  return nonce;
}

ByteBuffer EncryptionState::encrypt_record(std::span<const std::uint8_t> payload) {
  ByteBuffer record(payload.size() + kRecordOverhead);
  encrypt_record_into(payload, record.spare());
  record.commit(payload.size() + kRecordOverhead);
  return record;
}

void EncryptionState::encrypt_record_into(std::span<const std::uint8_t> payload, std::span<std::uint8_t> out) {
  assert(out.size() == payload.size() + kRecordOverhead);
  ++send_counter_;
  const auto nonce = record_nonce(send_counter_);
  crypto_secretbox_easy(out.data(), payload.data(), payload.size(), nonce.data(), key_a_.view().data());
}

Status EncryptionState::decrypt_record(ByteBuffer& frame) {
  if (frame.size() < 2) return decryption_error();
  ++receive_counter_;
  if (frame.size() < kRecordOverhead) return decryption_error();
  const auto nonce = record_nonce(receive_counter_);
  const SecretKey& key = mode_ == KeyMode::Shared ? key_a_ : key_b_;
  // libsodium opens in place: the plaintext lands at the front of the record.
  if (crypto_secretbox_open_easy(frame.data(), frame.data(), frame.size(), nonce.data(), key.view().data()) != 0) {
    return decryption_error();
  }
  frame.truncate(frame.size() - kRecordOverhead);
  return {};
}

}  // namespace vqx::stream
