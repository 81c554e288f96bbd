#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/config2.h"
#include "config/paths.h"
#include "config/settings_map.h"
#include "config/settings_routing.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::WriteWatch;
using Options = std::map<std::string, std::string>;

class ConfigOptions : public ConfigTestHome {
 protected:
  std::filesystem::path config2_path() const { return config_file_path("2"); }

  // The stored layer as a file from an earlier run holds it (it may hold what a setter
  // would no longer store).
  void store_options_in_file(const Options& options) {
    Config2 record;
    record.options = options;
    ASSERT_FALSE(write_config_file(config2_path(), record).has_value());
    restart_process();
  }

  Options stored_options() const { return read_config2_file(config2_path())->options; }
};

TEST_F(ConfigOptions, LayersResolveForcedThenStoredThenDefault) {
  store_options_in_file({{"a", "stored"}, {"b", "stored"}, {"d", ""}});
  override_settings().set("a", "");  // an empty forced value still hides the other layers
  default_settings().set("a", "default");
  default_settings().set("b", "default");
  default_settings().set("c", "default");
  default_settings().set("d", "default");

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", ""}, {"b", "stored"}, {"c", "default"}, {"d", ""}, {"missing", ""}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Config::get_option(key), value) << key;
  EXPECT_EQ(Config::get_options(), (Options{{"a", ""}, {"b", "stored"}, {"c", "default"}, {"d", ""}}));
}

TEST_F(ConfigOptions, SetOptionStoresOnlyWhatNeedsStoringAndWritesOnlyOnChange) {
  struct Case {
    std::string name;
    Options stored_before;
    std::string key;
    std::string value;
    Options stored_after;
    bool written;
    std::string reads_after;
  };
  const std::vector<Case> cases = {
      {"new value", {}, "k", "v", {{"k", "v"}}, true, "v"},
      {"same value", {{"k", "v"}}, "k", "v", {{"k", "v"}}, false, "v"},
      {"changed value", {{"k", "v"}}, "k", "w", {{"k", "w"}}, true, "w"},
      {"empty removes", {{"k", "v"}}, "k", "", {}, true, ""},
      {"empty with nothing stored", {}, "k", "", {}, false, ""},
      {"default removes", {{"defaulted", "Y"}}, "defaulted", "N", {}, true, "N"},
      {"default with nothing stored", {}, "defaulted", "N", {}, false, "N"},
      {"other than default", {}, "defaulted", "Y", {{"defaulted", "Y"}}, true, "Y"},
      {"forced removes", {{"forced", "old"}}, "forced", "new", {}, true, "Y"},
      {"forced with nothing stored", {{"k", "v"}}, "forced", "new", {{"k", "v"}}, false, "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_options_in_file(c.stored_before);
    override_settings().set("forced", "Y");
    default_settings().set("defaulted", "N");
    const WriteWatch watch(config2_path());

    Config::set_option(c.key, c.value);

    EXPECT_EQ(watch.rewritten(), c.written);
    EXPECT_EQ(Config::get_option(c.key), c.reads_after);
    restart_process();
    EXPECT_EQ(stored_options(), c.stored_after);
    EXPECT_EQ(Config::get_option(c.key), c.reads_after);
  }
}

TEST_F(ConfigOptions, SetOptionsKeepsEmptyValuesButNotDefaultsOrForcedKeys) {
  override_settings().set("forced", "Y");
  default_settings().set("defaulted", "N");
  default_settings().set("empty-default", "");
  const Options given = {{"forced", "N"}, {"defaulted", "N"}, {"empty-default", ""}, {"no-default", ""}, {"k", "v"}};

  Config::set_options(given);
  EXPECT_EQ(stored_options(), (Options{{"no-default", ""}, {"k", "v"}}));

  const WriteWatch watch(config2_path());
  Config::set_options(given);  // the same after filtering
  EXPECT_FALSE(watch.rewritten());
}

TEST_F(ConfigOptions, BuiltinSwitchesAnswerOnlyToTheirExactValue) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: absent
    bool (*is_on)();
    bool on;
  };
  const Case cases[] = {
      {"register-device", "N", is_register_device_disabled, true},
      {"register-device", "n", is_register_device_disabled, false},
      {"register-device", "Y", is_register_device_disabled, false},
      {"register-device", nullptr, is_register_device_disabled, false},
      {"disable-change-permanent-password", "Y", is_change_permanent_password_disabled, true},
      {"disable-change-permanent-password", "y", is_change_permanent_password_disabled, false},
      {"disable-unlock-pin", "Y", is_unlock_pin_disabled, true},
      {"disable-unlock-pin", "", is_unlock_pin_disabled, false},
  };
  for (const Case& c : cases) {
    builtin_settings().clear();
    if (c.value) builtin_settings().set(c.key, c.value);
    EXPECT_EQ(c.is_on(), c.on) << c.key << "=" << (c.value ? c.value : "(absent)");
  }
}

TEST_F(ConfigOptions, CustomClientSettingsAreRoutedByTheKeyTables) {
  route_settings(SettingsPass::Default, {{"touch-mode", "Y"},
                                         {"view_only", "X"},  // as the table spells it: not matched
                                         {"view-only", "Y"},
                                         {"theme", "dark"},
                                         {"enable-keyboard", "N"},
                                         {"hide-tray", "Y"},
                                         {"my_odd-key", "1"}});
  route_settings(SettingsPass::Override,
                 {{"touch-mode", "N"}, {"show-remote-cursor", "Y"}, {"enable-audio", "N"}, {"disable-unlock-pin", "Y"}});

  struct Expectation {
    const char* map_name;
    SettingsMap& map;
    SettingsMap::Entries entries;
  };
  const std::vector<Expectation> expectations = {
      {"default display", default_display_settings(),
       {{"touch-mode", "Y"}, {"view_only", "Y"}, {"view-only", "X"}, {"my-odd-key", "1"}, {"my_odd_key", "1"}}},
      {"override display", override_display_settings(), {{"touch-mode", "N"}, {"show_remote_cursor", "Y"}}},
      {"default local", default_local_settings(),
       {{"theme", "dark"}, {"view-only", "X"}, {"view_only", "X"}, {"my-odd-key", "1"}, {"my_odd_key", "1"}}},
      {"override local", override_local_settings(), {}},
      {"default settings", default_settings(),
       {{"enable-keyboard", "N"}, {"view-only", "X"}, {"view_only", "X"}, {"my-odd-key", "1"}, {"my_odd_key", "1"}}},
      {"override settings", override_settings(), {{"enable-audio", "N"}}},
      {"builtin", builtin_settings(),
       {{"hide-tray", "Y"},
        {"disable-unlock-pin", "Y"},
        {"view-only", "X"},
        {"view_only", "X"},
        {"my-odd-key", "1"},
        {"my_odd_key", "1"}}},
  };
  for (const auto& e : expectations) EXPECT_EQ(e.map.snapshot(), e.entries) << e.map_name;
}

}  // namespace
}  // namespace vqx::config
