#include "config/settings_map.h"

#include <gtest/gtest.h>

#include "config/option_keys.h"

namespace vqx::config {
namespace {

TEST(SettingsMap, LayersResolveByPresenceStrongestFirst) {
  SettingsMap forced, defaults;
  std::map<std::string, std::string> stored{{"a", "stored"}, {"b", "stored"}, {"e", ""}};
  forced.set("a", "");  // an empty forced value still hides the other layers
  defaults.set("a", "default");
  defaults.set("b", "default");
  defaults.set("c", "default");
  defaults.set("e", "default");

  EXPECT_EQ(get_or(forced, stored, defaults, "a"), "");
  EXPECT_EQ(get_or(forced, stored, defaults, "b"), "stored");
  EXPECT_EQ(get_or(forced, stored, defaults, "c"), "default");
  EXPECT_EQ(get_or(forced, stored, defaults, "e"), "");  // an empty stored value counts as found
  EXPECT_EQ(get_or(forced, stored, defaults, "missing"), std::nullopt);
}

TEST(SettingsMap, OnlyUnforcedNonDefaultValuesNeedStoring) {
  SettingsMap forced, defaults;
  forced.set("forced", "Y");
  defaults.set("defaulted", "N");
  struct Case {
    const char* key;
    const char* value;
    bool needs_storing;
  } cases[] = {
      {"forced", "N", false},     {"forced", "Y", false},     {"defaulted", "N", false},
      {"defaulted", "n", true},   {"defaulted", "", true},    {"unknown", "", true},
      {"unknown", "anything", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(option_needs_storing(forced, c.key, defaults, c.value), c.needs_storing)
        << c.key << "=" << c.value;
  }
}

TEST(OptionKeys, TablesHaveTheirFixedSizesAndShareOnlyTouchMode) {
  EXPECT_EQ(display_option_keys.size(), 29u);
  EXPECT_EQ(local_option_keys.size(), 49u);
  EXPECT_EQ(settings_option_keys.size(), 62u);
  EXPECT_EQ(builtin_option_keys.size(), 36u);
  int shared = 0;
  for (auto d : display_option_keys)
    for (auto l : local_option_keys)
      if (d == l) {
        EXPECT_EQ(d, "touch-mode");
        ++shared;
      }
  EXPECT_EQ(shared, 1);
}

}  // namespace
}  // namespace vqx::config
