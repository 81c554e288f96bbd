#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "base/base64.h"
#include "config/config_record.h"
#include "config/log_throttle.h"
#include "config/trusted_device_grants.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::kept_aside;
using testing::LogCapture;
using testing::read_file;
using testing::write_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeClock final : public MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

class TrustedDeviceFieldsTest : public ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    set_monotonic_clock(&clock_);
  }
  void TearDown() override {
    set_monotonic_clock(nullptr);
    ConfigTestHome::TearDown();
  }
  std::filesystem::path path() const { return home() / "Library/Preferences/com.tolbryn.Marovane/Marovane2.toml"; }
  void change_setting(int serial) {
    config2_record().write([&](Config2& record) {
      record.serial = serial;
      Config2::store(record);
    });
  }
  ino_t inode() const {
    struct stat info {};
    ::stat(path().c_str(), &info);
    return info.st_ino;
  }
  FakeClock clock_;
};

TEST_F(TrustedDeviceFieldsTest, StoresTakeTheFieldsFromTheFileNotFromMemory) {
  ASSERT_EQ(store_trusted_device_grants("grants-v2"), std::nullopt);
  config2_record().write([](Config2& record) {
    record.trusted_devices_v2 = TomlValue("stale grants held in memory");
    record.trusted_devices = "stale legacy list";
  });
  change_setting(1);
  const auto fields = load_trusted_device_grants();
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->grants, "grants-v2");
  EXPECT_EQ(fields->legacy, "");
  EXPECT_EQ(toml::parse(read_file(path()))["serial"].value_or(0), 1);
}

TEST_F(TrustedDeviceFieldsTest, GrantsOfAnotherKindAreDroppedWithAThrottledWarning) {
  const std::string before = "trusted_devices = 'legacy'\ntrusted_devices_v2 = 5\n";
  write_file(path(), before);
  LogCapture log;
  change_setting(1);
  const toml::table stored = toml::parse(read_file(path()));
  EXPECT_FALSE(stored.contains("trusted_devices_v2"));
  EXPECT_EQ(stored["trusted_devices"].value_or(std::string()), "legacy");
  // What the store dropped is kept beside the file.
  const auto kept = kept_aside(path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), before);
  EXPECT_THAT(log.problems(),
              ElementsAre("Invalid trusted-device grants field; saving settings without V2 trust credentials",
                          "Storing '" + path().string() + "' without the values it cannot read (trusted_devices_v2); "
                          "kept the file as '" + kept.front().string() + "'"));
  log.clear();
  change_setting(2);
  EXPECT_THAT(log.problems(), IsEmpty());
  EXPECT_EQ(kept_aside(path()).size(), 1u);
}

TEST_F(TrustedDeviceFieldsTest, UnreadableFileSkipsTheStoreAndCountsRepeats) {
  std::filesystem::create_directories(path());
  (void)config2_record().read([](const Config2&) { return 0; });
  LogCapture log;
  const std::string line = "Failed to read config2; skipping save: Failed to read configuration file";
  change_setting(1);
  for (int i = 0; i < 10; ++i) {
    clock_.advance(std::chrono::seconds(2));
    change_setting(2 + i);
  }
  EXPECT_THAT(log.problems(), ElementsAre(line));
  clock_.advance(std::chrono::seconds(10));  // 30 s since the first line
  change_setting(20);
  EXPECT_THAT(log.problems(), ElementsAre(line, line + " (x11)"));
  EXPECT_TRUE(std::filesystem::is_directory(path()));
}

struct FileCase {
  std::string name;
  std::optional<std::string> content;  // nullopt: no file
  std::optional<TrustedDeviceFields> loaded;
  std::string load_error;
  std::optional<bool> has;
  std::string has_error;
};

TEST_F(TrustedDeviceFieldsTest, LoadAndProbeReadTheFile) {
  const std::vector<FileCase> cases = {
      {"no file", std::nullopt, TrustedDeviceFields{"", ""}, "", false, ""},
      {"empty grants", "trusted_devices_v2 = ''\n", TrustedDeviceFields{"", ""}, "", false, ""},
      {"grants and legacy", "trusted_devices = 'old'\ntrusted_devices_v2 = 'new'\n", TrustedDeviceFields{"new", "old"},
       "", true, ""},
      {"grants as a table", "[trusted_devices_v2]\na = 1\n", std::nullopt, "Invalid trusted-device grants field",
       true, ""},
      {"invalid TOML", "trusted_devices_v2 = \n", std::nullopt, "Invalid configuration file", std::nullopt,
       "Invalid configuration file"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path());
    if (c.content) write_file(path(), *c.content);
    const auto loaded = load_trusted_device_grants();
    if (c.loaded) {
      ASSERT_TRUE(loaded);
      EXPECT_EQ(loaded->grants, c.loaded->grants);
      EXPECT_EQ(loaded->legacy, c.loaded->legacy);
    } else {
      ASSERT_FALSE(loaded);
      EXPECT_EQ(loaded.error(), c.load_error);
    }
    const auto has = has_trusted_device_grants();
    if (c.has) {
      ASSERT_TRUE(has);
      EXPECT_EQ(*has, *c.has);
    } else {
      ASSERT_FALSE(has);
      EXPECT_EQ(has.error(), c.has_error);
    }
  }
}

TEST_F(TrustedDeviceFieldsTest, StoringGrantsKeepsTheRestOfTheFileAndWritesOnlyChanges) {
  // A PIN sealed on another machine: it must stay in the file exactly as it is.
  const std::string foreign_pin = "00" + vqx::encode_base64(std::vector<std::uint8_t>(48, 7));
  write_file(path(), "unlock_pin = '" + foreign_pin + "'\ntrusted_devices = 'legacy'\n[options]\na = 'b'\n");
  ASSERT_EQ(store_trusted_device_grants("grants"), std::nullopt);
  toml::table stored = toml::parse(read_file(path()));
  EXPECT_EQ(stored["trusted_devices_v2"].value_or(std::string()), "grants");
  EXPECT_FALSE(stored.contains("trusted_devices"));
  EXPECT_EQ(stored["unlock_pin"].value_or(std::string()), foreign_pin);
  EXPECT_EQ(stored["options"]["a"].value_or(std::string()), "b");
  EXPECT_EQ(config2_record().read([](const Config2& r) { return r.trusted_devices_v2; }), TomlValue("grants"));

  const ino_t written = inode();
  ASSERT_EQ(store_trusted_device_grants("grants"), std::nullopt);
  EXPECT_EQ(inode(), written);  // same grants: the file was not replaced

  ASSERT_EQ(store_trusted_device_grants(""), std::nullopt);
  stored = toml::parse(read_file(path()));
  EXPECT_FALSE(stored.contains("trusted_devices_v2"));
  EXPECT_FALSE(stored.contains("trusted_devices"));
}

TEST_F(TrustedDeviceFieldsTest, StoringGrantsRefusesBadInputAndBadFiles) {
  Config2 table_grants;
  table_grants.trusted_devices_v2 = TomlValue(TomlValue::Table{});
  EXPECT_EQ(store_trusted_device_grants(table_grants), "Invalid trusted-device grants field");
  EXPECT_FALSE(std::filesystem::exists(path()));

  write_file(path(), "serial = \n");
  EXPECT_EQ(store_trusted_device_grants("grants"), "Invalid configuration file");
  EXPECT_EQ(read_file(path()), "serial = \n");
  EXPECT_EQ(config2_record().read([](const Config2& r) { return r.trusted_devices_v2; }), std::nullopt);
}

}  // namespace
}  // namespace vqx::config
