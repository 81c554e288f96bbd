#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/local/local_config.h"
#include "config/paths.h"
#include "config/settings_map.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::LogCapture;
using testing::file_mode;
using testing::read_file;
using testing::write_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Map = std::map<std::string, std::string>;

class LocalOptions : public ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    clear_settings_maps_for_tests();
    reset_local_config_for_tests();
  }
  void TearDown() override {
    reset_local_config_for_tests();
    clear_settings_maps_for_tests();
    ConfigTestHome::TearDown();
  }

  std::filesystem::path path() const { return home() / "Library/Preferences/com.tolbryn.Marovane/Marovane_local.toml"; }

  void write_record(const LocalConfig& record) { write_file(path(), encode_local_config(record)); }

  LocalConfig stored_record() const {
    auto record = decode_local_config(read_file(path()));
    EXPECT_TRUE(record.has_value()) << read_file(path());
    return record ? *record : LocalConfig{};
  }

  // Whether `change` replaced the file. Every store renames a new file over the old one while
  // the old one still exists, so a store always changes the inode.
  template <typename Change>
  bool writes_file(Change&& change) {
    const std::optional<ino_t> before = inode();
    change();
    const std::optional<ino_t> after = inode();
    return after.has_value() && after != before;
  }

  std::vector<std::string> files_beside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::optional<ino_t> inode() const {
    struct stat info {};
    if (::stat(path().c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
  }
};

TEST_F(LocalOptions, WithoutAFileGivesForcedThenDefaultValuesAndWritesNothingUntilAChange) {
  override_local_settings().set("forced", "F");
  default_local_settings().set("forced", "D");
  default_local_settings().set("defaulted", "D");
  LogCapture log;

  ASSERT_EQ(path(), config_file_path("_local"));
  EXPECT_EQ(LocalConfig::get_option("forced"), "F");
  EXPECT_EQ(LocalConfig::get_option("defaulted"), "D");
  EXPECT_EQ(LocalConfig::get_option("unknown"), "");
  LocalConfig::set_option("defaulted", "D");
  LocalConfig::set_option("unknown", "");
  LocalConfig::set_option("forced", "x");
  EXPECT_FALSE(std::filesystem::exists(home() / "Library"));
  EXPECT_THAT(log.texts(), IsEmpty());

  EXPECT_TRUE(writes_file([] { LocalConfig::set_option("theme", "dark"); }));
  EXPECT_FALSE(writes_file([] { LocalConfig::set_option("theme", "dark"); }));
  EXPECT_EQ(file_mode(path()), 0600u);
  EXPECT_THAT(files_beside(), ElementsAre("Marovane_local.toml"));
  restart_process();
  reset_local_config_for_tests();
  EXPECT_EQ(LocalConfig::get_option("theme"), "dark");
  EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LocalOptions, ReadsTheFileOnceAndIgnoresALeadingByteOrderMark) {
  write_file(path(), "\xEF\xBB\xBF[options]\ntheme = 'dark'\nempty = ''\n");
  default_local_settings().set("empty", "D");
  EXPECT_EQ(LocalConfig::get_option("theme"), "dark");
  // A stored empty value is a value: it hides the default.
  EXPECT_EQ(LocalConfig::get_option("empty"), "");

  write_file(path(), "[options]\ntheme = 'light'\n");
  EXPECT_EQ(LocalConfig::get_option("theme"), "dark");
}

struct UnusableFile {
  const char* name;
  std::string bytes;
  const char* reason;
};

class LocalOptionsUnusableFile : public LocalOptions, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(LocalOptionsUnusableFile, LogsOneLineGivesDefaultsAndTheNextStoreRepairsTheFile) {
  const UnusableFile& file = GetParam();
  write_file(path(), file.bytes);
  default_local_settings().set("theme", "light");
  LogCapture log;

  EXPECT_EQ(LocalConfig::get_option("theme"), "light");
  EXPECT_EQ(LocalConfig::get_option("remote_id"), "");
  EXPECT_THAT(log.problems(),
              ElementsAre("Failed to load config '" + path().string() + "': " + std::string(file.reason)));

  LocalConfig::set_option("theme", "dark");
  LocalConfig expected;
  expected.options = {{"theme", "dark"}};
  EXPECT_EQ(stored_record(), expected);
  // What the rejected file held is kept beside it rather than destroyed.
  const auto names = files_beside();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_THAT(names[1], ::testing::StartsWith("Marovane_local.toml.rejected-"));
  EXPECT_EQ(read_file(path().parent_path() / names[1]), file.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocalOptionsUnusableFile,
    ::testing::Values(UnusableFile{"not_toml", "remote_id = 'abc\n[options]\ntheme = 'dark'\n", "Bad TOML data"},
                      UnusableFile{"repeated_key", "[options]\ntheme = 'dark'\ntheme = 'blue'\n", "Bad TOML data"},
                      UnusableFile{"not_utf8", "[options]\ntheme = 'd\xFF\xFEk'\n", "Failed to read configuration file"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
  const char* name;
  std::optional<Map> stored;  // the file's options before the change; none: no file
  Map defaults;
  Map overrides;
  std::string key;
  std::string value;
  bool writes;
  std::optional<std::string> stored_after;  // the file's entry for the key afterwards
  std::string effective;                     // get_option afterwards
};

class LocalOptionsSet : public LocalOptions, public ::testing::WithParamInterface<SetCase> {};

TEST_P(LocalOptionsSet, StoresOnlyRealChanges) {
  const SetCase& c = GetParam();
  if (c.stored) {
    LocalConfig record;
    record.options = *c.stored;
    write_record(record);
  }
  for (const auto& [key, value] : c.defaults) default_local_settings().set(key, value);
  for (const auto& [key, value] : c.overrides) override_local_settings().set(key, value);

  EXPECT_EQ(writes_file([&] { LocalConfig::set_option(c.key, c.value); }), c.writes);
  EXPECT_EQ(LocalConfig::get_option(c.key), c.effective);
  if (!std::filesystem::exists(path())) {
    EXPECT_FALSE(c.stored_after.has_value());
    return;
  }
  const Map options = stored_record().options;
  const auto found = options.find(c.key);
  EXPECT_EQ(found == options.end() ? std::nullopt : std::optional(found->second), c.stored_after);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LocalOptionsSet,
    ::testing::Values(
        SetCase{"new_value", std::nullopt, {}, {}, "theme", "dark", true, "dark", "dark"},
        SetCase{"same_value_again", Map{{"theme", "dark"}}, {}, {}, "theme", "dark", false, "dark", "dark"},
        SetCase{"changed_value", Map{{"theme", "dark"}}, {}, {}, "theme", "blue", true, "blue", "blue"},
        SetCase{"default_value_removes_entry", Map{{"theme", "dark"}}, {{"theme", "light"}}, {}, "theme", "light",
                true, std::nullopt, "light"},
        SetCase{"default_value_not_stored", std::nullopt, {{"theme", "light"}}, {}, "theme", "light", false,
                std::nullopt, "light"},
        SetCase{"empty_value_unstored", std::nullopt, {}, {}, "theme", "", false, std::nullopt, ""},
        SetCase{"empty_value_removes_entry", Map{{"theme", "dark"}, {"x", "1"}}, {{"theme", "light"}}, {}, "theme",
                "", true, std::nullopt, "light"},
        SetCase{"forced_key_removes_entry", Map{{"theme", "dark"}}, {}, {{"theme", "F"}}, "theme", "blue", true,
                std::nullopt, "F"},
        SetCase{"forced_key_not_stored", std::nullopt, {}, {{"theme", "F"}}, "theme", "blue", false, std::nullopt,
                "F"},
        SetCase{"lang_default_stores_empty", std::nullopt, {{"lang", "fr"}}, {}, "lang", "default", true, "",
                ""},
        SetCase{"lang_default_stored_again", Map{{"lang", ""}}, {}, {}, "lang", "default", true, "", ""},
        SetCase{"lang_default_replaces_language", Map{{"lang", "de"}}, {}, {}, "lang", "default", true, "", ""},
        SetCase{"lang_equal_to_its_default", Map{{"lang", "de"}}, {{"lang", "default"}}, {}, "lang", "default",
                true, std::nullopt, "default"},
        SetCase{"other_key_default_text_is_plain", std::nullopt, {}, {}, "theme", "default", true, "default",
                "default"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalOptions, AStoreKeepsTheUiFieldsAndDropsUnknownKeys) {
  write_file(path(),
             "remote_id = '123 456'\nkb_layout_type = 'ISO'\nsize = [10, 20, 800, 600]\nfav = ['1', '2']\n"
             "stray = true\n[options]\nold = 'x'\n[ui_settings]\nwide = 'Y'\n[unknown]\nk = 'v'\n");
  // Even with no file-creation mask, nobody else may read the file at any moment.
  const mode_t saved_mask = ::umask(0);
  LocalConfig::set_option("theme", "dark");
  ::umask(saved_mask);

  const LocalConfig expected{"123 456", "ISO", {10, 20, 800, 600}, {"1", "2"},
                             {{"old", "x"}, {"theme", "dark"}}, {{"wide", "Y"}}};
  EXPECT_EQ(stored_record(), expected);
  EXPECT_THAT(read_file(path()), ::testing::Not(::testing::HasSubstr("unknown")));
  EXPECT_EQ(file_mode(path()), 0600u);
  EXPECT_THAT(files_beside(), ElementsAre("Marovane_local.toml"));
}

TEST_F(LocalOptions, AFailedStoreIsLoggedAndTheValueStaysInMemory) {
  EXPECT_EQ(LocalConfig::get_option("theme"), "");
  write_file(home() / "Library", "not a folder");
  LogCapture log;

  LocalConfig::set_option("theme", "dark");

  EXPECT_THAT(log.problems(), ElementsAre("Failed to store _local config: Failed to create directory"));
  EXPECT_EQ(LocalConfig::get_option("theme"), "dark");
}

TEST_F(LocalOptions, TheAccountTokenIsSealedInTheFileAndReadPlain) {
  LocalConfig::set_option("access_token", "tok-123");
  LocalConfig::set_option("user_info", R"({"name":"ana"})");
  EXPECT_EQ(read_file(path()).find("tok-123"), std::string::npos);
  EXPECT_EQ(stored_record().options.at("user_info"), R"({"name":"ana"})");
  restart_process();
  reset_local_config_for_tests();
  EXPECT_EQ(LocalConfig::get_option("access_token"), "tok-123");

  // A token stored plain (an older file) is sealed as soon as it is read.
  LocalConfig plain;
  plain.options["access_token"] = "plain-tok";
  write_record(plain);
  reset_local_config_for_tests();
  EXPECT_EQ(LocalConfig::get_option("access_token"), "plain-tok");
  EXPECT_EQ(read_file(path()).find("plain-tok"), std::string::npos);

  LocalConfig::set_option("access_token", "");
  EXPECT_EQ(stored_record().options.count("access_token"), 0u);
}

}  // namespace
}  // namespace vqx::config
