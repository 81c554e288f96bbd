#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "config/permanent_password/password_storage.h"
#include "password_security/machine_crypt.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/tests/store_fakes.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::trusted_devices {

namespace {

using ::testing::StartsWith;
using vqx::config::testing::write_file;

class AuthSettingsTest : public vqx::config::testing::ConfigTestHome {
 protected:
  static std::filesystem::path config_path() { return vqx::config::config_file_path(""); }
  static std::filesystem::path config2_path() { return vqx::config::config_file_path(vqx::config::kConfig2Suffix); }
};

TEST_F(AuthSettingsTest, ScopeIsTheDigestOfHashSaltTwoFactorAndEnabled) {
  struct Case {
    OptionMap options;
    std::string scope_text;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {{}, R"([null,"s\"alt","",true])", true},
      {{{"2fa", "otp\n"}}, R"([null,"s\"alt","otp\n",true])", true},
      {{{"enable-trusted-devices", "N"}}, R"([null,"s\"alt","",false])", false},
      {{{"enable-trusted-devices", "n"}}, R"([null,"s\"alt","",true])", true},
      {{{"enable-trusted-devices", ""}}, R"([null,"s\"alt","",true])", true},
  };
  for (const Case& c : cases) {
    const auto settings = build_trusted_device_auth_settings("", "s\"alt", c.options, false);
    EXPECT_EQ(settings.scope, sha256(c.scope_text)) << c.scope_text;
    EXPECT_EQ(settings.enabled, c.enabled);
    EXPECT_FALSE(settings.password_hash);
    EXPECT_EQ(settings.expiration_days, 90U);
  }

  // A plain storage is hashed with the salt; a sealed one opens first only when allowed.
  const auto plain =
      build_trusted_device_auth_settings("pass-word", "salt", {{"trusted-device-expiration-days", "7"}}, false);
  const auto hash = vqx::config::hash_permanent_password("pass-word", "salt");
  ASSERT_EQ(plain.password_hash, hash);
  EXPECT_EQ(plain.expiration_days, 7U);
  std::string hash_text = "[[";
  for (std::size_t i = 0; i < hash.size(); ++i) hash_text += (i ? "," : "") + std::to_string(hash[i]);
  EXPECT_EQ(plain.scope, sha256(hash_text + R"(],"salt","",true])"));

  const std::string word = "pass-word";
  const auto sealed =
      vqx::password_security::machine_crypt(std::span(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()),
                                            true, vqx::config::device_key_fallback());
  const std::string storage = "00" + vqx::encode_base64(*sealed);
  EXPECT_EQ(build_trusted_device_auth_settings(storage, "salt", {}, true).scope,
            build_trusted_device_auth_settings("pass-word", "salt", {}, false).scope);
}

TEST_F(AuthSettingsTest, ReadOnlyWhileMemoryAndFilesAgree) {
  auto fresh = read_trusted_device_auth_settings();
  ASSERT_TRUE(fresh) << fresh.error();

  ASSERT_TRUE(vqx::config::Config::set_permanent_password("hunter2"));
  vqx::config::Config::set_option("2fa", "otp-secret");
  auto agreed = read_trusted_device_auth_settings();
  ASSERT_TRUE(agreed) << agreed.error();
  const std::string salt = vqx::config::Config::get().salt;
  EXPECT_EQ(agreed->password_hash, vqx::config::hash_permanent_password("hunter2", salt));
  EXPECT_EQ(agreed->two_factor, "otp-secret");
  EXPECT_NE(agreed->scope, fresh->scope);

  // Any disagreement, in "2fa" or in the period alone, is refused.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"2fa", "other"}, {"trusted-device-expiration-days", "7"}, {"enable-trusted-devices", "N"}}) {
    vqx::config::config2_record().write([&](vqx::config::Config2& record) { record.options[key] = value; });
    auto out_of_sync = read_trusted_device_auth_settings();
    ASSERT_FALSE(out_of_sync) << key;
    EXPECT_EQ(out_of_sync.error(),
              "Trusted-device authentication settings are out of sync; reconnect after configuration sync");
    EXPECT_EQ(out_of_sync.error().find("otp-secret"), std::string::npos);
    restart_process();  // memory read from the files again
    ASSERT_TRUE(read_trusted_device_auth_settings()) << key;
  }

  // An option the settings do not use may differ.
  vqx::config::config2_record().write([](vqx::config::Config2& record) { record.options["theme"] = "dark"; });
  EXPECT_TRUE(read_trusted_device_auth_settings());
}

TEST_F(AuthSettingsTest, FileErrorsCarryTheirContext) {
  struct Case {
    bool config2;
    std::string content;
    std::string error_start;
  };
  const std::vector<Case> cases = {
      {true, "options = [", "Read trusted-device authentication settings: "},
      {true, "options = 5\n", "Read trusted-device authentication settings: "},
      {true, "[options]\n2fa = 1\n", "Read trusted-device authentication settings: "},
      {true, "serial = 1\nserial = 2\n", "Read trusted-device authentication settings: "},
      {true, "rendezvous_server = \"\xff\"\n", "Open trusted-device authentication settings: "},
      {false, "password = 5\n", "Read trusted-device authentication settings: "},
      {false, "salt = ['a']\n", "Read trusted-device authentication settings: "},
  };
  for (const Case& c : cases) {
    // Records loaded first: a load may store its file, and the case's file must stay as written.
    restart_process();
    vqx::config::Config::get();
    vqx::config::Config::get_options();
    std::filesystem::remove(config_path());
    std::filesystem::remove(config2_path());
    write_file(c.config2 ? config2_path() : config_path(), c.content);
    auto read = read_trusted_device_auth_settings();
    ASSERT_FALSE(read) << c.content;
    EXPECT_THAT(read.error(), StartsWith(c.error_start)) << c.content;
  }
}

TEST(StorageLock, OneProcessWideLockPoisonedByAFailedHolder) {
  {
    auto guard = lock_trusted_device_storage();
    ASSERT_TRUE(guard);
    // The configuration sync takes this same lock.
    std::thread other([] { EXPECT_FALSE(trusted_device_storage_lock().try_read([] {})); });
    other.join();
  }
  EXPECT_TRUE(trusted_device_storage_lock().try_read([] {}));

  EXPECT_THROW(
      {
        auto guard = lock_trusted_device_storage();
        if (guard) throw std::runtime_error("holder failed");
      },
      std::runtime_error);
  for (int i = 0; i < 2; ++i) {
    auto poisoned = lock_trusted_device_storage();
    ASSERT_FALSE(poisoned);
    EXPECT_EQ(poisoned.error(), "Trusted-device storage lock is poisoned");
  }
  EXPECT_EQ(trusted_device_storage_lock().run([] { return std::optional<std::string>(); }),
            "Trusted-device storage lock is poisoned");
  EXPECT_TRUE(trusted_device_storage_lock().try_read([] {}));  // released at once
  TrustedDeviceStorageLockTesting::clear_poison(trusted_device_storage_lock());
  EXPECT_TRUE(lock_trusted_device_storage());
}

}  // namespace
}  // namespace marovane::trusted_devices
