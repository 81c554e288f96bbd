#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vqx {
namespace {

TEST(Utf8, TellsWellFormedTextFromBrokenBytes) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"info,vqx_common=trace", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\xFF", false},
      {"\x80", false},                  // stray continuation
      {"\xC3", false},                  // cut short
      {"\xC0\xAF", false},              // over-long '/'
      {"\xE0\x80\xAF", false},          // over-long
      {"\xED\xA0\x80", false},          // surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xE2\x82", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace vqx
