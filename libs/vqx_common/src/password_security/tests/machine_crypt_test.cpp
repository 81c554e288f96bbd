#include <sodium.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"
#include "password_security/machine_key.h"
#include "vqx_common/testing/fake_machine_identity.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::password_security {
namespace {

using config::testing::LogCapture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Stands in for the device key pair the configuration keeps: made at the first seal that
// needs it, known to every open from then on.
class FakeFallbackKey final : public FallbackKey {
 public:
  std::vector<std::uint8_t> for_sealing() const override {
    made_ = true;
    return key_;
  }
  std::optional<std::vector<std::uint8_t>> for_opening() const override {
    if (!made_) return std::nullopt;
    return key_;
  }

 private:
  const std::vector<std::uint8_t> key_ = std::vector<std::uint8_t>(32, 0x5a);
  mutable bool made_ = false;  // the interface is const, as the configuration's keeper is
};

// The form secrets had before the nonce was stored: a bare box under the all-zero nonce.
Bytes old_form(const Bytes& plain, std::string_view uid) {
  const MachineKey key(bytes_of(uid));
  const std::uint8_t zero_nonce[crypto_secretbox_NONCEBYTES] = {};
  Bytes box(plain.size() + crypto_secretbox_MACBYTES);
  crypto_secretbox_easy(box.data(), plain.data(), plain.size(), zero_nonce, key.data());
  return box;
}

// Each case runs as a fresh process would: a machine identifier the test controls and no
// identifier read or cached yet.
class MachineCrypt : public ::testing::Test {
 protected:
  void SetUp() override {
    identity_ = std::make_shared<FakeMachineIdentity>(uid_);
    set_machine_identity(identity_);
    reset_machine_key_state_for_tests();
  }
  void TearDown() override {
    reset_machine_key_state_for_tests();
    set_machine_identity(std::make_shared<EtcMachineId>());
  }
  void restart_process() { reset_machine_key_state_for_tests(); }

  std::optional<Bytes> open(const Bytes& sealed) { return machine_crypt(sealed, false, fallback_); }
  Bytes seal(const Bytes& plain) { return *machine_crypt(plain, true, fallback_); }

  const std::string uid_ = "0f2c6a1d9e8b4c7fa3d5e6b1c2d3e4f5";
  std::shared_ptr<FakeMachineIdentity> identity_;
  FakeFallbackKey fallback_;
};

TEST_F(MachineCrypt, SealedFormsOpenOnThisMachineOnly) {
  const Bytes secret = bytes_of("correct horse battery staple");
  const Bytes sealed = seal(secret);
  EXPECT_EQ(sealed.size(), secret.size() + 41);
  EXPECT_EQ(sealed[0], 0x01);
  EXPECT_NE(seal(secret), sealed);  // a fresh nonce every time
  EXPECT_EQ(open(sealed), secret);

  const Bytes empty_sealed = seal({});
  EXPECT_EQ(empty_sealed.size(), 41u);
  EXPECT_EQ(open(empty_sealed), Bytes{});

  EXPECT_EQ(open(old_form(secret, uid_)), secret);
  // An old form that happens to start like the new one still opens through the zero nonce.
  Bytes plain = bytes_of("pin-0000000000000000000000000000");
  Bytes lookalike;
  for (int n = 0; n < 4096; ++n) {
    plain.back() = static_cast<std::uint8_t>(n);
    plain[plain.size() - 2] = static_cast<std::uint8_t>(n >> 8);
    lookalike = old_form(plain, uid_);
    if (lookalike[0] == 0x01) break;
  }
  ASSERT_EQ(lookalike[0], 0x01);
  EXPECT_EQ(open(lookalike), plain);

  Bytes tampered = sealed;
  tampered.back() ^= 1;
  EXPECT_EQ(open(tampered), std::nullopt);
  EXPECT_EQ(open({1, 2, 3}), std::nullopt);

  identity_->set_uid("another-machine-entirely-0000000");
  restart_process();
  EXPECT_EQ(open(sealed), std::nullopt);
}

TEST_F(MachineCrypt, UnreadableIdentifierIsRetriedAtStartAndLoggedAtMostThirtyTimes) {
  identity_->set_uid(std::nullopt);
  LogCapture log;
  for (int i = 0; i < 35; ++i) (void)machine_key_material(fallback_);
  EXPECT_EQ(identity_->pauses(), 16);  // the tests run as root
  EXPECT_EQ(identity_->reads(), 16 + 35);
  const auto lines = log.problems();
  EXPECT_EQ(lines.front(), "Failed to get machine uid in macOS retry #0: no machine identifier in this test");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to get machine uid: no machine identifier in this test"),
            30);

  // Once read, the identifier stays for the life of the process.
  identity_->set_uid(uid_);
  EXPECT_EQ(machine_key_material(fallback_), bytes_of(uid_));
  identity_->set_uid(std::nullopt);
  EXPECT_EQ(machine_key_material(fallback_), bytes_of(uid_));
}

TEST_F(MachineCrypt, EncryptSecretSealsOnlyWhatItShould) {
  EXPECT_EQ(*encrypt_secret("", fallback_), "");

  const std::string longest(128, 'x');
  const auto sealed = encrypt_secret(longest, fallback_);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 2u + 4 * ((128 + 41 + 2) / 3));
  EXPECT_EQ(open(*decode_base64(sealed->substr(2))), bytes_of(longest));

  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "é";  // 128 characters, 256 bytes
  EXPECT_TRUE(encrypt_secret(wide, fallback_));
  const auto refused = encrypt_secret(longest + "x", fallback_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Secret too long to seal: more than 128 characters");

  LogCapture log;
  const std::string short_lookalike = "00" + encode_base64(Bytes(15, 9));
  EXPECT_NE(*encrypt_secret(short_lookalike, fallback_), short_lookalike);
  EXPECT_THAT(log.problems(), IsEmpty());
  const std::string lookalike = "00" + encode_base64(Bytes(16, 9));
  EXPECT_EQ(*encrypt_secret(lookalike, fallback_), lookalike);
  EXPECT_THAT(log.problems(), ElementsAre("Duplicate encryption!"));
}

}  // namespace
}  // namespace vqx::password_security
