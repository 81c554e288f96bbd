#include "stream/encryption.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

namespace vqx::stream {
namespace {

using Bytes = std::vector<std::uint8_t>;

SecretKey key_filled_with(std::uint8_t value) {
  std::array<std::uint8_t, SecretKey::kSize> bytes{};
  bytes.fill(value);
  return SecretKey(bytes);
}

ByteBuffer frame_of(std::span<const std::uint8_t> bytes) { return ByteBuffer::copy_of(bytes); }

TEST(RecordEncryption, FirstRecordUsesCounterOneInEachDirection) {
  const SecretKey key = key_filled_with(0x42);
  EncryptionState sender(key, KeyMode::Shared);
  const Bytes payload = {'h', 'e', 'l', 'l', 'o'};

  const auto record = sender.encrypt_record(payload);
  ASSERT_EQ(record.size(), payload.size() + kRecordOverhead);

  // Opened independently with the nonce 01 00 .. 00.
  const std::array<std::uint8_t, kNonceSize> first_nonce{1};
  EXPECT_EQ(record_nonce(1), first_nonce);
  Bytes opened(payload.size());
  ASSERT_EQ(crypto_secretbox_open_easy(opened.data(), record.data(), record.size(), first_nonce.data(),
                                       key.view().data()),
            0);
  EXPECT_EQ(opened, payload);

  // The receiving direction starts at 1 too.
  Bytes sealed(payload.size() + kRecordOverhead);
  crypto_secretbox_easy(sealed.data(), payload.data(), payload.size(), first_nonce.data(), key.view().data());
  EncryptionState receiver(key, KeyMode::Shared);
  auto frame = frame_of(sealed);
  ASSERT_TRUE(receiver.decrypt_record(frame).ok());
  EXPECT_EQ(frame, payload);
  EXPECT_EQ(receiver.receive_counter(), 1u);
}

TEST(RecordEncryption, SharedModeWorksBothWaysWithOwnCounters) {
  EncryptionState a(key_filled_with(7), KeyMode::Shared);
  EncryptionState b(key_filled_with(7), KeyMode::Shared);
  for (int round = 0; round < 3; ++round) {
    const Bytes ping(static_cast<std::size_t>(round) * 10, 0x11);
    auto to_b = a.encrypt_record(ping);
    ASSERT_TRUE(b.decrypt_record(to_b).ok());
    EXPECT_EQ(to_b, ping);
  }
  // b has sent nothing yet: its first record carries counter 1 although it opened three.
  const Bytes pong = {1, 2, 3};
  auto to_a = b.encrypt_record(pong);
  ASSERT_TRUE(a.decrypt_record(to_a).ok());
  EXPECT_EQ(to_a, pong);
}

TEST(RecordEncryption, TamperedRecordFailsAndSpendsItsCounter) {
  EncryptionState sender(key_filled_with(3), KeyMode::Shared);
  EncryptionState receiver(key_filled_with(3), KeyMode::Shared);
  auto first = sender.encrypt_record(Bytes{1, 2, 3, 4});
  auto second = sender.encrypt_record(Bytes{5, 6});
  auto third = sender.encrypt_record(Bytes{7});

  first.data()[first.size() - 1] ^= 0x01;
  const auto tampered = receiver.decrypt_record(first);
  ASSERT_FALSE(tampered.ok());
  EXPECT_EQ(tampered.error().message(), "decryption error");
  EXPECT_EQ(tampered.error().kind(), IoErrorKind::Other);

  // Too short to hold an authenticator: refused, and it spends a counter value as well.
  auto short_frame = frame_of(Bytes(15, 0));
  EXPECT_EQ(receiver.decrypt_record(short_frame).error().message(), "decryption error");

  // The record sealed third now lines up with the receive counter; the second does not.
  ASSERT_TRUE(receiver.decrypt_record(third).ok());
  EXPECT_EQ(third, Bytes{7});
  EXPECT_FALSE(receiver.decrypt_record(second).ok());
}

TEST(RecordEncryption, FramesTooShortToBeSealedAreRefusedWithoutSpendingACounter) {
  // A keyed stream must never hand out bytes that were not authenticated, however short.
  EncryptionState sender(key_filled_with(9), KeyMode::Shared);
  EncryptionState receiver(key_filled_with(9), KeyMode::Shared);
  for (const Bytes& bytes : {Bytes{}, Bytes{0x5A}}) {
    auto frame = frame_of(bytes);
    const auto refused = receiver.decrypt_record(frame);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "decryption error");
  }
  EXPECT_EQ(receiver.receive_counter(), 0u);
  auto record = sender.encrypt_record(Bytes{1});
  ASSERT_TRUE(receiver.decrypt_record(record).ok());
  EXPECT_EQ(record, Bytes{1});
}

TEST(RecordEncryption, EmptyPayloadSealsToSixteenBytes) {
  EncryptionState sender(key_filled_with(1), KeyMode::Shared);
  EncryptionState receiver(key_filled_with(1), KeyMode::Shared);
  auto record = sender.encrypt_record({});
  EXPECT_EQ(record.size(), kRecordOverhead);
  ASSERT_TRUE(receiver.decrypt_record(record).ok());
  EXPECT_TRUE(record.empty());
}

TEST(RecordEncryption, SplitModeSealsWithKeyAAndOpensWithKeyB) {
  EncryptionState left(key_filled_with(1), KeyMode::Split, key_filled_with(2));
  EncryptionState right(key_filled_with(2), KeyMode::Split, key_filled_with(1));
  auto to_right = left.encrypt_record(Bytes{1, 2});
  ASSERT_TRUE(right.decrypt_record(to_right).ok());
  auto to_left = right.encrypt_record(Bytes{3});
  ASSERT_TRUE(left.decrypt_record(to_left).ok());

  // A record sealed with the receive key of the same side does not open there.
  EncryptionState same_keys(key_filled_with(1), KeyMode::Split, key_filled_with(2));
  auto wrong = same_keys.encrypt_record(Bytes{4});
  EncryptionState also_left(key_filled_with(1), KeyMode::Split, key_filled_with(2));
  EXPECT_FALSE(also_left.decrypt_record(wrong).ok());
}

TEST(SecretKey, WipesWhatItLeaves) {
  SecretKey key = key_filled_with(0xAB);
  SecretKey moved(std::move(key));
  const std::array<std::uint8_t, SecretKey::kSize> zeros{};
  EXPECT_TRUE(std::ranges::equal(key.view(), zeros));  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(std::ranges::equal(moved.view(), zeros));
  moved.wipe();
  EXPECT_TRUE(std::ranges::equal(moved.view(), zeros));
}

}  // namespace
}  // namespace vqx::stream
