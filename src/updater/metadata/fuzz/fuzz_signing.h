#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "updater/metadata/update_metadata.h"

// What the two sidecar fuzzers share: a release signing key of their own, made from a fixed
// seed so that a seed file can hold a genuine signature, and the verification a daemon would
// run for release v1.6.0 with that key trusted.
namespace marovane::updater::fuzzing {

inline constexpr const char* kKeyId = "marovane-fuzz-k01";
inline constexpr const char* kReleasePrefix = "https://github.com/marovane/marovane/releases/download/v1.6.0/";

struct SigningKey {
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
  SigningKey() {
    vqx::ensure_sodium_ready();
    std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
    seed.fill(0x2a);
    crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
  }
};

inline const SigningKey& signing_key() {
  static const SigningKey key;
  return key;
}

// The ".sig" record of `metadata`, signed over the signing prefix and its bytes.
inline std::string signature_record(std::span<const std::uint8_t> metadata) {
  std::string message(kMetadataSigningPrefix);
  message.append(reinterpret_cast<const char*>(metadata.data()), metadata.size());
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const std::uint8_t*>(message.data()), message.size(),
                       signing_key().secret_key.data());
  return std::string(R"({"schema_version":1,"algorithm":"ed25519","key_id":")") + kKeyId + R"(","signature":")" +
         vqx::encode_base64(signature) + R"("})";
}

// The daemon's verification of release v1.6.0 with the fuzzers' key trusted; without a prefix
// when `prefix` is false.
inline UpdateVerification verification(bool prefix = true) {
  TrustedUpdateKey key{kKeyId, "ed25519", {}};
  key.public_key = signing_key().public_key;
  UpdateVerification verification{"1.6.0", "v1.6.0", macos_update_selector(), "marovane", {key}, std::nullopt};
  if (prefix) verification.expected_release_prefix = kReleasePrefix;
  return verification;
}

inline std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace marovane::updater::fuzzing
