#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "password_security/machine_crypt.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::optional<Bytes> open(const Bytes& sealed) {
  return password_security::machine_crypt(sealed, false, device_key_fallback());
}
Bytes seal(const Bytes& plain) { return *password_security::machine_crypt(plain, true, device_key_fallback()); }

class DeviceKeyFallback : public ConfigTestHome {
 protected:
  const std::string uid_ = "0f2c6a1d9e8b4c7fa3d5e6b1c2d3e4f5";
};

TEST_F(DeviceKeyFallback, SecretSealedUnderTheFallbackOpensOnceTheIdentifierIsReadable) {
  identity_->set_uid(std::nullopt);
  const Bytes secret = bytes_of("1234");
  const Bytes sealed = seal(secret);  // under the device public key, generated on the way
  wait_for_background_stores_for_tests();
  const auto stored = read_config_file(config_file_path(""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->key_pair.public_key.size(), 32u);
  EXPECT_EQ(stored->key_pair.secret_key.size(), 64u);

  identity_->set_uid(uid_);
  EXPECT_EQ(open(sealed), secret);  // through the cached key pair
  restart_process();
  EXPECT_EQ(open(sealed), secret);  // through the key pair in the Config file
  EXPECT_EQ(open(seal(secret)), secret);
}

}  // namespace
}  // namespace vqx::config
