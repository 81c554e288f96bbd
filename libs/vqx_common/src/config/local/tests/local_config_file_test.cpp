#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/local/local_config.h"

namespace vqx::config {
namespace {

using Map = std::map<std::string, std::string>;
using Size = std::array<std::int32_t, 4>;

LocalConfig decoded(const std::string& text, UnreadFields* unread = nullptr) {
  auto record = decode_local_config(text, unread);
  EXPECT_TRUE(record.has_value()) << record.error().message() << ": " << record.error().detail;
  return record ? *record : LocalConfig{};
}

TEST(LocalConfigFile, EachFieldFallsBackToItsDefaultOnItsOwn) {
  struct Case {
    const char* name;
    std::string text;
    LocalConfig expected;
    UnreadFields unread = {};  // what a store would drop: the fields of another kind, by path
  };
  const std::string good_options = "[options]\nk = 'v'\n";
  const std::vector<Case> cases = {
      {"all fields",
       "remote_id = '123'\nkb_layout_type = 'ISO'\nsize = [1, -2, 3, 4]\nfav = ['a', 'b']\n"
       "[options]\nk = 'v'\n[ui_settings]\nu = 'w'\n",
       {"123", "ISO", {1, -2, 3, 4}, {"a", "b"}, {{"k", "v"}}, {{"u", "w"}}}},
      {"integer remote_id", "remote_id = 5\nkb_layout_type = 'ANSI'\n" + good_options,
       {"", "ANSI", {}, {}, {{"k", "v"}}, {}}, {"remote_id"}},
      {"table kb_layout_type", "kb_layout_type = { a = 1 }\n" + good_options, {"", "", {}, {}, {{"k", "v"}}, {}},
       {"kb_layout_type"}},
      {"size of three", "size = [1, 2, 3]\n" + good_options, {"", "", {}, {}, {{"k", "v"}}, {}}, {"size"}},
      {"size of five", "size = [1, 2, 3, 4, 5]\n" + good_options, {"", "", {}, {}, {{"k", "v"}}, {}}, {"size"}},
      {"size element 2^31", "size = [1, 2, 3, 2147483648]\n" + good_options, {"", "", {}, {}, {{"k", "v"}}, {}},
       {"size"}},
      {"size element below int32", "size = [-2147483649, 2, 3, 4]\n" + good_options,
       {"", "", {}, {}, {{"k", "v"}}, {}}, {"size"}},
      {"size extremes kept", "size = [-2147483648, 2147483647, 0, 0]\n",
       {"", "", {INT32_MIN, INT32_MAX, 0, 0}, {}, {}, {}}},
      {"size with a float", "size = [1, 2, 3, 4.0]\n", {}, {"size"}},
      {"size as text", "size = '1,2,3,4'\n", {}, {"size"}},
      {"fav with a number", "fav = ['a', 1, 'b']\n" + good_options, {"", "", {}, {"a", "b"}, {{"k", "v"}}, {}},
       {"fav"}},
      {"options with one integer", "[options]\na = 'x'\nb = 2\n\"c d\" = 3\n[ui_settings]\nu = 'w'\n",
       {"", "", {}, {}, {{"a", "x"}}, {{"u", "w"}}}, {"options.b", "options.\"c d\""}},
      {"ui_settings with a table", "[options]\nk = 'v'\n[ui_settings]\nu = 'w'\n[ui_settings.inner]\nx = 'y'\n",
       {"", "", {}, {}, {{"k", "v"}}, {{"u", "w"}}}, {"ui_settings.inner"}},
      {"options as text", "options = 'k=v'\n", {}, {"options"}},
      {"unknown keys skipped", "remote_id = '7'\nextra = 1\n[elsewhere]\nk = 'x'\n", {"7", "", {}, {}, {}, {}}},
      {"empty document", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnreadFields unread;
    EXPECT_EQ(decoded(c.text, &unread), c.expected);
    EXPECT_EQ(unread, c.unread);
  }
}

TEST(LocalConfigFile, RejectsInvalidTomlAndRepeatedKeys) {
  for (const std::string text : {"remote_id = ", "remote_id = 'a'\nremote_id = 'b'\n",
                                 "[options]\nk = 'a'\n[options]\nj = 'b'\n", "[options]\nk = 'a'\nk = 'b'\n"}) {
    SCOPED_TRACE(text);
    auto record = decode_local_config(text);
    ASSERT_FALSE(record.has_value());
    EXPECT_EQ(record.error().message(), "Bad TOML data");
  }
}

TEST(LocalConfigFile, WritesPlainFieldsThenBothTables) {
  const LocalConfig record{"123", "ISO", {1, 2, 3, 4}, {"only"}, {{"a", "1"}, {"b", "2"}}, {{"u", "w"}}};
  EXPECT_EQ(encode_local_config(record),
            "remote_id = '123'\n"
            "kb_layout_type = 'ISO'\n"
            "size = [\n    1,\n    2,\n    3,\n    4,\n]\n"
            "fav = ['only']\n"
            "\n[options]\na = '1'\nb = '2'\n"
            "\n[ui_settings]\nu = 'w'\n");
  EXPECT_THAT(encode_local_config(LocalConfig{}), ::testing::HasSubstr("fav = []\n"));
}

TEST(LocalConfigFile, EveryTextSurvivesTheRoundTrip) {
  const LocalConfig record{"it's",
                           "line\nbreak \"quoted\" \\ back",
                           {INT32_MIN, -1, 0, INT32_MAX},
                           {"", "caf\xC3\xA9", "tab\tand\x01"},
                           {{"key with space", "v"}, {"dotted.key", "'"}, {"", "empty key"}, {"lang", ""}},
                           {{"\xE2\x9C\x93", "\x7F"}}};
  EXPECT_EQ(decoded(encode_local_config(record)), record);
}

}  // namespace
}  // namespace vqx::config
