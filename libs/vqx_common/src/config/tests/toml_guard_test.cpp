#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/toml_guard.h"
#include "config/toml_read.h"

namespace vqx::config {
namespace {

using ::testing::HasSubstr;

std::string dotted(const std::string& part, std::size_t parts) {
  std::string key = part;
  for (std::size_t i = 1; i < parts; ++i) key += "." + part;
  return key;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct GuardCase {
  std::string name;
  std::string text;
  bool parses;         // false: refused before the library sees it
  std::string reason;  // a part of the refusal's detail
};

// Each case parses, or is refused as TOML for the reason given.
void expect_outcomes(const std::vector<GuardCase>& cases) {
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_config_toml(c.text);
    ASSERT_EQ(parsed.has_value(), c.parses) << (parsed ? "" : parsed.error().detail);
    if (!parsed) {
      EXPECT_EQ(parsed.error().kind, ConfigFileError::Kind::Toml);
      EXPECT_THAT(parsed.error().detail, HasSubstr(c.reason));
    }
  }
}

constexpr const char* kTooDeep = "nested deeper than 256 levels";
constexpr const char* kNotAscii = "beyond ASCII";

// Every level counts wherever it comes from: header parts, key parts, arrays and inline tables.
TEST(TomlGuard, NestingIsBoundedWhateverBuildsIt) {
  const std::size_t limit = kMaxTomlNesting;
  const std::vector<GuardCase> cases = {
      {"a header of 40,000 parts", "[" + dotted("a", 40000) + "]\n", false, kTooDeep},
      {"a dotted key at the limit", dotted("a", limit) + " = 1\n", true, ""},
      {"a dotted key past it", dotted("a", limit + 1) + " = 1\n", false, kTooDeep},
      {"header and key parts add up", "[" + dotted("h", 200) + "]\n" + dotted("k", limit - 199) + " = 1\n", false,
       kTooDeep},
      {"header and key parts within", "[" + dotted("h", 200) + "]\n" + dotted("k", limit - 200) + " = 1\n", true, ""},
      {"keys inside inline tables add up",
       dotted("a", 100) + " = " + repeated("{ " + dotted("b", 10) + " = ", 16) + "1" + repeated(" }", 16) + "\n",
       false, kTooDeep},
      {"quoted parts hold dots that are no levels", "\"" + dotted("q", 1000) + "\" = 1\n", true, ""},
      {"floats hold dots that are no levels", "a = [" + repeated("1.5, ", 2000) + "2.5]\n", true, ""},
      {"brackets without keys are bounded too", "a = " + repeated("{", 100000) + "\n", false, kTooDeep},
  };
  expect_outcomes(cases);
}

// The library's whitespace test is never reached with a character beyond ASCII, while text in
// strings, keys and comments stays free to hold any.
TEST(TomlGuard, CharactersBeyondAsciiOnlyWhereTheLibraryTakesThem) {
  const std::vector<GuardCase> cases = {
      {"the fuzzer's input", "\xEF\xBB\xBEna2 = [1ons]\na = 'x'\nb = 1\n", false, kNotAscii},
      {"between a key and its value", "a\xC2\xA1= 1\n", false, kNotAscii},
      {"after a value", "a = 1\xEF\xBB\xBE\n", false, kNotAscii},
      // The library reads a bare value up to its end whatever it holds: a quote there starts no string.
      {"in a number, behind a quote", "a = 14k3-e['\xCB\x9A'\n", false, kNotAscii},
      {"in a date-time with a space", "a = 1979-05-27 07:32:00\xC2\xA0\n", false, kNotAscii},
      {"a date-time with a space", "a = 1979-05-27 07:32:00\nb = [1e3, -0.5, +inf, nan, 0x1F, true]\n", true, ""},
      // Looking for a time, the library reads on past the line break after one digit.
      {"on the line after a date and one digit", "v=1979-05-2= 3\nx\"\xD2\x89\" = 1\n", false, kNotAscii},
      {"after a backslash of a multi-line string", "a = \"\"\"x\\\xC3\xA9\"\"\"\n", false, kNotAscii},
      {"after a line-ending backslash", "a = \"\"\"x\\  \n  \n  \xC3\xA9\"\"\"\n", false, kNotAscii},
      {"in every kind of string", "a = 'Caf\xC3\xA9'\nb = \"\xEF\xBB\xBE\"\nc = '''\xC2\xA1'''\nd = \"\"\"\xC2\xA1\"\"\"\n",
       true, ""},
      {"after an escaped backslash", "a = \"\"\"x\\\\\xC3\xA9\"\"\"\n", true, ""},
      {"after a line-ending backslash, behind other text", "a = \"\"\"x\\\n  y\xC3\xA9\"\"\"\n", true, ""},
      {"in quoted keys and comments", "\"\xC3\xA9\" = 1 # \xEF\xBB\xBE\n", true, ""},
      {"a byte-order mark", "\xEF\xBB\xBF" "a = 1\n", true, ""},
      // Four quotes: one belongs to the string, which then ends; what follows is outside it.
      {"after a multi-line string closed by four quotes", "a = \"\"\"x\"\"\"\" \xC3\xA9\n", false, kNotAscii},
  };
  expect_outcomes(cases);
}

}  // namespace
}  // namespace vqx::config
