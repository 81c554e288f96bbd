#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "config/permanent_password/password_storage.h"
#include "config/permanent_password/preset_password.h"
#include "config/permanent_password/salt.h"
#include "config/settings_map.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace vqx::config {
namespace {

using vqx::encode_base64;
using testing::ConfigTestHome;
using testing::LogCapture;
using testing::WriteWatch;
using testing::write_file;
using ::testing::Contains;
using ::testing::HasSubstr;

LogCapture capture_config_logs() {
  return LogCapture({"vqx_common::config", "vqx_common::config::permanent_password"});
}

std::string sealed(const std::string& version, const std::string& plain) {
  const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
  return version + encode_base64(*password_security::machine_crypt(bytes, true, device_key_fallback()));
}

std::string hash_text(const std::string& password, const std::string& salt) {
  return "00" + encode_base64(hash_permanent_password(password, salt));
}

class PermanentPassword : public ConfigTestHome {
 protected:
  std::filesystem::path path() const { return config_file_path(""); }
  Config stored() const { return *read_config_file(path()); }
  Config::PasswordStorageAndSalt current() const { return Config::get_password_storage_and_salt(); }

  // A Config file as an earlier run left it, then a fresh start.
  void start_with(const std::string& password, const std::string& salt) {
    Config record;
    record.enc_id = *password_security::encrypt_secret("123456789", device_key_fallback());
    record.password = password;
    record.salt = salt;
    ASSERT_FALSE(write_config_file(path(), record).has_value());
    restart_process();
  }
};

TEST_F(PermanentPassword, HashIsOneSha256OverPasswordThenSalt) {
  // The well-known SHA-256 of "abc": the salt follows the password byte for byte.
  const PasswordHash hash = hash_permanent_password("ab", "c");
  EXPECT_EQ(encode_base64(hash), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(hash, hash_permanent_password("abc", ""));
}

TEST_F(PermanentPassword, SettingStoresTheSaltedHashFormAndClearingKeepsTheSalt) {
  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  const auto [storage, salt] = current();
  EXPECT_EQ(storage.size(), 118u);
  EXPECT_TRUE(storage.starts_with("01"));
  ASSERT_EQ(salt.size(), 32u);
  EXPECT_TRUE(std::all_of(salt.begin(), salt.end(), [](char c) { return kSaltAlphabet.find(c) != std::string::npos; }))
      << salt;
  EXPECT_EQ(decode_hashed_password_storage(storage), hash_permanent_password("Secr3t!", salt));
  EXPECT_EQ(stored().password, storage);
  EXPECT_EQ(stored().salt, salt);
  EXPECT_TRUE(Config::has_permanent_password());

  ASSERT_TRUE(Config::set_permanent_password(""));
  EXPECT_EQ(current().storage, "");
  EXPECT_EQ(current().salt, salt);
  EXPECT_EQ(stored().password, "");
  EXPECT_EQ(stored().salt, salt);
  EXPECT_FALSE(Config::has_permanent_password());
  const WriteWatch watch(path());
  EXPECT_TRUE(Config::set_permanent_password(""));
  EXPECT_FALSE(watch.rewritten());

  // A later password is hashed with the salt that was kept.
  restart_process();
  ASSERT_TRUE(Config::set_permanent_password("Other1"));
  EXPECT_EQ(decode_hashed_password_storage(current().storage), hash_permanent_password("Other1", salt));
}

// A password a restart would forget is never answered as set: the one in force stays.
TEST_F(PermanentPassword, AFailedStoreKeepsThePasswordInForceAndSaysWhy) {
  ASSERT_TRUE(Config::set_permanent_password("First-1"));
  const auto before = current();
  // A folder in the file's place: the store's rename cannot replace it.
  std::filesystem::remove(path());
  std::filesystem::create_directory(path());
  LogCapture log = capture_config_logs();
  for (const char* password : {"Second-2", ""}) {
    SCOPED_TRACE(password);
    log.clear();
    EXPECT_FALSE(Config::set_permanent_password(password));
    EXPECT_EQ(current().storage, before.storage);
    EXPECT_EQ(current().salt, before.salt);
    EXPECT_THAT(log.problems(), ::testing::ElementsAre("Failed to store  config: Failed to write configuration file",
                                                       "The permanent password stays unchanged: its store failed"));
  }
  EXPECT_EQ(decode_hashed_password_storage(current().storage), hash_permanent_password("First-1", before.salt));
}

// The salt made for a first password goes with its store: one that failed leaves none in force
// that a restart would not find.
TEST_F(PermanentPassword, AFailedFirstStoreKeepsNoSaltOfItsOwn) {
  ASSERT_EQ(current().salt, "");
  // A folder in the file's place: the store's rename cannot replace it.
  std::filesystem::remove(path());
  std::filesystem::create_directory(path());
  EXPECT_FALSE(Config::set_permanent_password("First-1"));
  EXPECT_EQ(current().storage, "");
  EXPECT_EQ(current().salt, "");
}

TEST_F(PermanentPassword, PresetPasswordStaysInForceUntilAnotherIsSet) {
  const std::string hashed_preset = hash_text("Preset1", "preset-salt");
  struct Case {
    std::string name;
    std::string preset;
    std::string preset_salt;
    std::string own_password;  // set before, "" for none
    std::string candidate;
    bool stores;               // the candidate ends up hashed in Config
    bool preset_in_force_after;
  };
  const std::vector<Case> cases = {
      {"plain preset, matching", "Preset1", "", "", "Preset1", false, true},
      {"plain preset, other", "Preset1", "", "", "Mine", true, false},
      {"plain preset over an own password", "Preset1", "", "Mine", "Preset1", true, false},
      {"hashed preset, matching", hashed_preset, "preset-salt", "", "Preset1", false, true},
      {"hashed preset, other", hashed_preset, "preset-salt", "", "Preset2", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with("", "");
    hard_settings().set("password", c.preset);
    hard_settings().set("salt", c.preset_salt);
    if (!c.own_password.empty()) {
      ASSERT_TRUE(Config::set_permanent_password(c.own_password));
    }
    EXPECT_EQ(Config::uses_preset_password(), c.own_password.empty());
    const WriteWatch watch(path());

    EXPECT_TRUE(Config::set_permanent_password(c.candidate));

    EXPECT_EQ(watch.rewritten(), c.stores);
    EXPECT_EQ(Config::uses_preset_password(), c.preset_in_force_after);
    EXPECT_TRUE(Config::has_permanent_password());
    if (c.stores) {
      // Hashed with the record's own salt, never the preset's.
      EXPECT_EQ(decode_hashed_password_storage(current().storage),
                hash_permanent_password(c.candidate, current().salt));
      EXPECT_NE(current().salt, c.preset_salt);
    }
  }

  // A salted preset that is not a hash is no password.
  start_with("", "");
  hard_settings().set("password", "Preset1");
  hard_settings().set("salt", "preset-salt");
  EXPECT_FALSE(preset_password_usable());
  EXPECT_FALSE(Config::has_permanent_password());
}

TEST_F(PermanentPassword, StoredFormsAreCheckedAndJudged) {
  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  const std::string hashed = current().storage;
  const std::string not_a_hash = sealed("01", "00not-a-hash");
  const std::string legacy = sealed("00", "Legacy!");
  const std::string unopenable_legacy = "00" + encode_base64(std::vector<std::uint8_t>(41, 7));
  struct Case {
    std::string name;
    std::string storage;
    std::string salt;
    std::optional<std::string> error;
    std::string password_after;  // the record's password after the check
    bool usable;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"none", "", "s", std::nullopt, "", false, ""},
      {"one byte", "x", "", std::nullopt, "x", true, ""},
      {"plain", "plain-pass", "", std::nullopt, "plain-pass", true, ""},
      {"hashed", hashed, "s", std::nullopt, hashed, true, ""},
      {"hashed without salt", hashed, "", "Permanent password hash storage requires a non-empty salt", hashed, false,
       ""},
      {"current form, no hash", not_a_hash, "s", "Invalid permanent password encrypted hash storage", not_a_hash,
       false, "Permanent password storage looks current but cannot be decoded as a hash"},
      {"legacy", legacy, "", std::nullopt, "Legacy!", true, ""},
      {"legacy that does not open", unopenable_legacy, "", "Invalid permanent password encrypted hash storage",
       unopenable_legacy, false, "Permanent password storage looks encrypted but cannot be decrypted"},
      {"too short to be sealed", "00c2hvcnQ=", "", std::nullopt, "00c2hvcnQ=", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config record;
    record.password = c.storage;
    record.salt = c.salt;
    EXPECT_EQ(check_hashed_storage(record), c.error);
    EXPECT_EQ(record.password, c.password_after);
    LogCapture log = capture_config_logs();
    EXPECT_EQ(permanent_password_storage_usable(c.storage, c.salt.size()), c.usable);
    if (!c.logged.empty()) {
      EXPECT_THAT(log.texts(), Contains(c.logged));
    }
  }
}

TEST_F(PermanentPassword, InvalidStorageIsWrittenEmptyButKeptInMemory) {
  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  const std::string hashed = current().storage;
  start_with(hashed, "");
  LogCapture log;
  EXPECT_FALSE(Config::has_permanent_password());
  Config::set_id("another-id");  // any store
  EXPECT_THAT(log.texts(), Contains("Clearing invalid permanent password storage before storing config: "
                                    "Permanent password hash storage requires a non-empty salt"));
  EXPECT_EQ(stored().password, "");
  EXPECT_EQ(stored().salt, "");
  EXPECT_EQ(current().storage, hashed);
}

TEST_F(PermanentPassword, HashedStorageThatNoLongerOpensIsNoPasswordAndIsKept) {
  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  const auto [storage, salt] = current();

  identity_->set_uid("machine-identifier-after-a-reinstall");
  restart_process();
  LogCapture log = capture_config_logs();
  EXPECT_FALSE(Config::has_permanent_password());
  EXPECT_FALSE(Config::uses_preset_password());
  EXPECT_THAT(log.texts(), Contains(HasSubstr("cannot be opened with the machine key")));
  Config::get_id();  // the ID is made again and the record stored
  Config::set_salt("another-salt");
  EXPECT_EQ(stored().password, storage);  // never sealed as if it were the password itself
  EXPECT_EQ(stored().salt, salt);

  identity_->set_uid("0f2c6a1d9e8b4c7fa3d5e6b1c2d3e4f5");
  restart_process();
  EXPECT_TRUE(Config::has_permanent_password());
  EXPECT_EQ(decode_hashed_password_storage(current().storage), hash_permanent_password("Secr3t!", salt));
}

TEST_F(PermanentPassword, LegacyAndPlainPasswordsAreWrittenInTheLegacyForm) {
  const std::string legacy = sealed("00", "Legacy!");
  start_with(legacy, "");
  EXPECT_EQ(current().storage, "Legacy!");
  EXPECT_TRUE(Config::has_permanent_password());
  Config::set_id("another-id");
  EXPECT_EQ(stored().password, legacy);  // unchanged bytes for an unchanged password

  start_with("plain-pass", "");
  Config::set_id("another-id");
  EXPECT_TRUE(stored().password.starts_with("00"));
  restart_process();
  EXPECT_EQ(current().storage, "plain-pass");

  start_with(std::string(129, 'p'), "");
  Config::set_id("another-id");
  EXPECT_EQ(stored().password, "");
}

TEST_F(PermanentPassword, ChangeCanBeDisabledByTheBuild) {
  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  const auto before = current();
  builtin_settings().set("disable-change-permanent-password", "Y");
  const WriteWatch watch(path());
  EXPECT_FALSE(Config::set_permanent_password("Other1"));
  EXPECT_FALSE(Config::set_permanent_password(""));
  EXPECT_EQ(current().storage, before.storage);
  EXPECT_FALSE(watch.rewritten());
}

TEST_F(PermanentPassword, SaltIsReplacedOnlyWhileNoHashDependsOnIt) {
  start_with("", "first-salt");
  const WriteWatch watch(path());
  Config::set_salt("first-salt");
  EXPECT_FALSE(watch.rewritten());
  Config::set_salt("second-salt");
  EXPECT_EQ(stored().salt, "second-salt");

  ASSERT_TRUE(Config::set_permanent_password("Secr3t!"));
  LogCapture log = capture_config_logs();
  Config::set_salt("third-salt");
  EXPECT_EQ(Config::get_salt(), "second-salt");
  EXPECT_THAT(log.texts(), Contains("Refusing to set salt because permanent password is hashed"));

  start_with(current().storage, "");
  log.clear();
  Config::set_salt("rescued-salt");
  EXPECT_EQ(Config::get_salt(), "rescued-salt");
  EXPECT_THAT(log.texts(), Contains("Salt is empty but permanent password is hashed and salt is empty"));
}

TEST_F(PermanentPassword, EverySaltHandedOutIsTheOneKept) {
  std::vector<std::string> salts(8);
  std::vector<std::thread> threads;
  for (auto& salt : salts) threads.emplace_back([&salt] { salt = Config::get_salt(); });
  threads.emplace_back([] { Config::set_permanent_password("Secr3t!"); });
  for (auto& thread : threads) thread.join();

  const auto [storage, kept] = current();
  for (const std::string& salt : salts) EXPECT_EQ(salt, kept);
  EXPECT_EQ(stored().salt, kept);
  EXPECT_EQ(decode_hashed_password_storage(storage), hash_permanent_password("Secr3t!", kept));
}

}  // namespace
}  // namespace vqx::config
