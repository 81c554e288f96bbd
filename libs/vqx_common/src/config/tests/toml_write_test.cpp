#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/toml_read.h"
#include "config/toml_write.h"

namespace vqx::config {
namespace {

TEST(TomlWriter, TextsAndKeysReadBackExactly) {
  struct Case {
    std::string text;
    bool literal;
  };
  const std::vector<Case> cases = {
      {"plain", true},       {"", true},           {"tab\there", true},     {"back\\slash", true},
      {"ünïcødé ✓", true},   {"it's", false},      {"line\nbreak", false},  {"cr\r", false},
      {"quote\"", true},     {"\x01" "ctrl", false}, {"del\x7f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const std::string key : {"plain-key_1", "dotted.key", "", "blank key"}) {
      TomlWriter out;
      out.entry(key, c.text);
      EXPECT_EQ(out.text().starts_with(toml_key(key) + " = '"), c.literal) << out.text();
      const toml::table parsed = toml::parse(out.text());
      ASSERT_EQ(parsed.size(), 1u) << out.text();
      EXPECT_EQ(parsed.begin()->first.str(), key);
      EXPECT_EQ(parsed.begin()->second.value_or(std::string("<missing>")), c.text);
    }
  }
}

TEST(TomlWriter, ArraysOfTwoOrMoreTakeOneLinePerElement) {
  TomlWriter out;
  out.entry("none", TomlValue::Array{});
  out.entry("one", TomlValue::Array{TomlValue(1)});
  out.entry("pair", TomlValue::Array{TomlValue::Array{TomlValue(1), TomlValue(2)}, TomlValue::Array{}});
  EXPECT_EQ(out.text(),
            "none = []\n"
            "one = [1]\n"
            "pair = [\n"
            "    [\n"
            "        1,\n"
            "        2,\n"
            "    ],\n"
            "    [],\n"
            "]\n");
}

TEST(TomlWriter, EveryValueKindReadsBackAsItWas) {
  const TomlValue::Table table = {
      {"integer", TomlValue(std::int64_t{-9007199254740993})},
      {"whole float", TomlValue(1.0)},
      {"fraction", TomlValue(0.1)},
      {"infinite", TomlValue(-INFINITY)},
      {"flag", TomlValue(true)},
      {"when", TomlValue(TomlDateTime{"1979-05-27T07:32:00Z"})},
      {"day", TomlValue(TomlDateTime{"1979-05-27"})},
      {"nested", TomlValue(TomlValue::Table{{"list", TomlValue::Array{TomlValue("a"), TomlValue(2)}}})},
  };
  TomlWriter out;
  out.entry("value", TomlValue(table));
  out.table("section");
  out.entry("x", TomlValue(TomlValue::Array{TomlValue(table), TomlValue(table)}));
  const auto parsed = parse_config_toml(out.text());
  ASSERT_TRUE(parsed) << out.text() << parsed.error().detail;
  EXPECT_EQ(to_toml_value(*parsed->get("value")), TomlValue(table));
  EXPECT_EQ(to_toml_value(*(*parsed)["section"]["x"].node()),
            TomlValue(TomlValue::Array{TomlValue(table), TomlValue(table)}));
}

}  // namespace
}  // namespace vqx::config
