#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::kept_aside;
using testing::LogCapture;
using testing::read_file;
using testing::write_file;
using ::testing::IsEmpty;

class ConfigFile : public ConfigTestHome {
 protected:
  std::filesystem::path path() const { return home() / "Library/Preferences/com.tolbryn.Marovane/Marovane.toml"; }
};

TEST_F(ConfigFile, WritesEveryFieldButTheIdAndReadsThemBack) {
  Config record;
  record.id = "123456789";
  record.enc_id = "00sealed";
  record.password = "01hash";
  record.salt = "salt";
  record.key_pair = {{1, 2}, {255}};
  record.key_confirmed = true;
  record.keys_confirmed = {{"rs.example", true}, {"other", false}};
  ASSERT_FALSE(write_config_file(config_file_path(""), record).has_value());

  EXPECT_EQ(read_file(path()),
            "enc_id = '00sealed'\n"
            "password = '01hash'\n"
            "salt = 'salt'\n"
            "key_pair = [\n"
            "    [\n"
            "        1,\n"
            "        2,\n"
            "    ],\n"
            "    [255],\n"
            "]\n"
            "key_confirmed = true\n"
            "\n"
            "[keys_confirmed]\n"
            "other = false\n"
            "\"rs.example\" = true\n");
  Config expected = record;
  expected.id.clear();
  EXPECT_EQ(*read_config_file(path()), expected);
}

TEST_F(ConfigFile, FieldsOfAnotherKindReadAsDefaultsOneByOne) {
  struct Case {
    std::string content;
    Config expected;
  };
  Config with_id;
  with_id.id = "legacy-id";
  with_id.key_confirmed = true;
  Config one_confirmation;
  one_confirmation.keys_confirmed = {{"a", true}};
  const std::vector<Case> cases = {
      {"id = 'legacy-id'\nkey_confirmed = true\nenc_id = 5\n", with_id},
      {"key_pair = [[1, 2], [256]]\n", Config{}},
      {"key_pair = [[1, 2]]\n", Config{}},
      {"key_confirmed = 1\n[keys_confirmed]\na = true\nb = 'yes'\n", one_confirmation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    write_file(path(), c.content);
    LogCapture log;
    EXPECT_EQ(Config::load(), c.expected);
    EXPECT_THAT(log.problems(), IsEmpty());
  }
}

TEST_F(ConfigFile, RejectedIdentityFileSurvivesTheNextStore) {
  const std::string damaged = "enc_id = '00abc'\nkey_pair = [[1, 2], [3]]\n\xFF\n";
  write_file(path(), damaged);
  identity_->set_uid(std::nullopt);  // the key pair is needed and generated on the way
  (void)get_key_pair();
  wait_for_background_stores_for_tests();

  ASSERT_TRUE(read_config_file(path()));
  EXPECT_EQ(read_config_file(path())->key_pair.public_key.size(), 32u);
  const auto kept = kept_aside(path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), damaged);
}

// One byte of the key pair out of range makes the file hold no pair; the pair made in its place
// never overwrites the old one without a copy of it, and the log names what was dropped.
TEST_F(ConfigFile, DeviceKeyIsNeverReplacedWithoutACopyOfTheOldOne) {
  std::string secret = "[256";
  for (int i = 1; i < 64; ++i) secret += ", " + std::to_string(i);
  std::string damaged = "key_pair = [" + secret + "], [";
  for (int i = 0; i < 32; ++i) damaged += (i == 0 ? "" : ", ") + std::to_string(i);
  damaged += "]]\n";
  write_file(path(), damaged);
  LogCapture log;

  const KeyPair fresh = get_key_pair();
  wait_for_background_stores_for_tests();

  EXPECT_EQ(read_config_file(path())->key_pair, fresh);
  const auto kept = kept_aside(path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), damaged);
  EXPECT_THAT(log.problems(), ::testing::Contains("Storing '" + path().string() +
                                                  "' without the values it cannot read (key_pair); kept the file as '" +
                                                  kept.front().string() + "'"));
}

TEST_F(ConfigFile, PlainIdIsSealedWhenTheRecordIsStored) {
  write_file(path(), "id = 'legacy-id'\n");
  config_record().write([](Config& record) { Config::store(record); });
  const Config stored = *read_config_file(path());
  EXPECT_EQ(stored.id, "");
  EXPECT_THAT(stored.enc_id, ::testing::StartsWith("00"));
}

}  // namespace
}  // namespace vqx::config
