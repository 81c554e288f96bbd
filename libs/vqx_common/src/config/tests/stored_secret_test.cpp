#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/key_pair.h"
#include "config/stored_secret.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;

class StoredSecret : public ConfigTestHome {
 protected:
  static std::string stored_form_of_bytes(const std::string& bytes) {
    const std::vector<std::uint8_t> plain(bytes.begin(), bytes.end());
    return "00" + vqx::encode_base64(*password_security::machine_crypt(plain, true, device_key_fallback()));
  }
};

TEST_F(StoredSecret, OpensItsOwnFormAndSaysWhenToStoreAgain) {
  const std::string sealed_pin = *password_security::encrypt_secret("1234", device_key_fallback());
  const std::string foreign = "00" + vqx::encode_base64(std::vector<std::uint8_t>(41, 3));
  const std::string too_short = "00" + vqx::encode_base64(std::vector<std::uint8_t>(15, 3));
  struct Case {
    std::string stored;
    std::string version;
    OpenedSecret expected;
  };
  const std::vector<Case> cases = {
      {"", "00", {"", false, false}},
      {"1234", "00", {"1234", false, true}},
      {"00", "00", {"00", false, true}},
      {"00not base64!", "00", {"00not base64!", false, true}},
      {too_short, "00", {too_short, false, true}},
      {foreign, "00", {foreign, false, false}},
      {sealed_pin, "00", {"1234", true, false}},
      {sealed_pin, "01", {"1234", true, true}},
      {stored_form_of_bytes("a\xFF" "b"), "00", {"a\xEF\xBF\xBD" "b", true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const OpenedSecret opened = decrypt_or_original(c.stored, c.version);
    EXPECT_EQ(opened.value, c.expected.value);
    EXPECT_EQ(opened.decrypted, c.expected.decrypted);
    EXPECT_EQ(opened.store_again, c.expected.store_again);
  }
}

TEST_F(StoredSecret, UnchangedSecretKeepsItsStoredText) {
  const std::string sealed_pin = *password_security::encrypt_secret("1234", device_key_fallback());
  EXPECT_EQ(*keep_or_encrypt_secret("1234", sealed_pin), sealed_pin);

  const std::string changed = *keep_or_encrypt_secret("4321", sealed_pin);
  EXPECT_NE(changed, sealed_pin);
  EXPECT_EQ(decrypt_or_original(changed, "00").value, "4321");
  EXPECT_EQ(decrypt_or_original(*keep_or_encrypt_secret("1234", "1234"), "00").value, "1234");
}

}  // namespace
}  // namespace vqx::config
