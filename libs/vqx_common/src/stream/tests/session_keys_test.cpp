#include "stream/session_keys.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

namespace vqx::stream {
namespace {

using Bytes = std::vector<std::uint8_t>;

SecretKey secret() {
  std::array<std::uint8_t, SecretKey::kSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  return SecretKey(bytes);
}

KeyExchangeTranscript transcript() {
  return {Bytes(32, 0x11), Bytes(32, 0x22), 5, 1};
}

bool same(const SecretKey& a, const SecretKey& b) { return std::ranges::equal(a.view(), b.view()); }

TEST(SessionKeys, InitiatorAndResponderAgreeOnEachDirection) {
  auto initiator = derive_session_keys(secret(), true, transcript());
  auto responder = derive_session_keys(secret(), false, transcript());
  ASSERT_TRUE(initiator.ok() && responder.ok());
  EXPECT_EQ(initiator->mode(), KeyMode::Split);
  EXPECT_TRUE(same(initiator->key_a(), responder->key_b()));
  EXPECT_TRUE(same(initiator->key_b(), responder->key_a()));
  EXPECT_FALSE(same(initiator->key_a(), initiator->key_b()));

  auto request = initiator->encrypt_record(Bytes{1, 2, 3});
  ASSERT_TRUE(responder->decrypt_record(request).ok());
  EXPECT_EQ(request, (Bytes{1, 2, 3}));
  auto reply = responder->encrypt_record(Bytes{4});
  ASSERT_TRUE(initiator->decrypt_record(reply).ok());
  EXPECT_EQ(reply, Bytes{4});
}

TEST(SessionKeys, DerivationCoversTheWholeTranscriptInItsWireOrder) {
  // Both peers must hash the same 81 bytes: label, direction, both versions little-endian,
  // then the two public keys.
  const auto t = transcript();
  Bytes input(kSessionKeyLabel.begin(), kSessionKeyLabel.end());
  input.push_back(2);
  input.insert(input.end(), {5, 0, 0, 0, 1, 0, 0, 0});
  input.insert(input.end(), t.first_public_key.begin(), t.first_public_key.end());
  input.insert(input.end(), t.second_public_key.begin(), t.second_public_key.end());
  ASSERT_EQ(input.size(), 81u);
  std::array<std::uint8_t, 32> expected{};
  crypto_generichash(expected.data(), expected.size(), input.data(), input.size(), secret().view().data(), 32);

  auto derived = session_key_kdf(secret(), 2, t);
  ASSERT_TRUE(derived.ok());
  EXPECT_TRUE(std::ranges::equal(derived->view(), expected));
}

TEST(SessionKeys, AnyTranscriptChangeChangesBothKeys) {
  const std::vector<std::pair<std::string, std::function<void(KeyExchangeTranscript&)>>> changes = {
      {"first key", [](auto& t) { t.first_public_key[31] ^= 1; }},
      {"second key", [](auto& t) { t.second_public_key[0] ^= 1; }},
      {"signed version", [](auto& t) { t.signed_version = 6; }},
      {"applied version", [](auto& t) { t.applied_version = 0; }},
  };
  auto original = derive_session_keys(secret(), true, transcript());
  ASSERT_TRUE(original.ok());
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    auto changed_transcript = transcript();
    change(changed_transcript);
    auto changed = derive_session_keys(secret(), true, changed_transcript);
    ASSERT_TRUE(changed.ok());
    EXPECT_FALSE(same(original->key_a(), changed->key_a()));
    EXPECT_FALSE(same(original->key_b(), changed->key_b()));
  }
}

TEST(SessionKeys, RefusesPublicKeysOfTheWrongLength) {
  auto t = transcript();
  t.second_public_key.resize(31);
  auto derived = derive_session_keys(secret(), true, t);
  ASSERT_FALSE(derived.ok());
  EXPECT_EQ(derived.error().message(), "key exchange transcript has a public key of the wrong length");
}

TEST(SessionKeys, InstallingReplacesTheSessionOrLeavesItAsItWas) {
  std::optional<EncryptionState> state;

  auto t = transcript();
  t.applied_version = 0;
  ASSERT_TRUE(install_session_keys(state, secret(), true, t).ok());
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->mode(), KeyMode::Shared);
  EXPECT_TRUE(same(state->key_a(), secret()));
  (void)state->encrypt_record(Bytes{1});

  t.applied_version = 1;
  ASSERT_TRUE(install_session_keys(state, secret(), true, t).ok());
  EXPECT_EQ(state->mode(), KeyMode::Split);
  EXPECT_EQ(state->send_counter(), 0u);  // a new session starts its counters again

  // Refused installs keep the session in force.
  const SecretKey in_force = state->key_a();
  for (const auto& [version, bad_key, message] :
       {std::tuple{2u, false, std::string("unsupported key exchange version 2")},
        std::tuple{1u, true, std::string("key exchange transcript has a public key of the wrong length")}}) {
    auto refused = transcript();
    refused.applied_version = version;
    if (bad_key) refused.first_public_key.clear();
    const auto status = install_session_keys(state, secret(), true, refused);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), message);
    EXPECT_EQ(state->mode(), KeyMode::Split);
    EXPECT_TRUE(same(state->key_a(), in_force));
  }
}

}  // namespace
}  // namespace vqx::stream
