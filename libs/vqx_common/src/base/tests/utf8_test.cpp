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

TEST(Utf8, Utf16TextConvertsBothWaysUnlessIllFormed) {
  EXPECT_EQ(utf8_to_utf16("English (US)"), u"English (US)");
  EXPECT_EQ(utf8_to_utf16("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00e4\u20ac\U0001F600");
  EXPECT_FALSE(utf8_to_utf16("\xED\xA0\x80").has_value());
  EXPECT_FALSE(utf8_to_utf16("\xC3").has_value());
  EXPECT_EQ(utf16_to_utf8(u""), "");
  EXPECT_EQ(utf16_to_utf8(u"com.apple.keylayout.US"), "com.apple.keylayout.US");
  EXPECT_EQ(utf16_to_utf8(u"\u00e4\u20ac\U0001F600"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16_to_utf8(std::u16string(1, u'\0') + u"a"), std::string("\0a", 2));
  for (const std::u16string& broken : {std::u16string{0xD800}, std::u16string{0xDC00, u'a'},
                                       std::u16string{0xD83D, u'a'}, std::u16string{u'a', 0xDE00}}) {
    EXPECT_FALSE(utf16_to_utf8(broken).has_value());
  }
  std::string out;
  append_utf8(out, U'a');
  append_utf8(out, 0x10FFFF);
  EXPECT_EQ(out, "a\xF4\x8F\xBF\xBF");
}

TEST(QuotedForMessage, EscapesWhatIsNotPlainText) {
  EXPECT_EQ(quoted_for_message("1.6.0"), "\"1.6.0\"");
  EXPECT_EQ(quoted_for_message("1.6.0\n"), "\"1.6.0\\n\"");
  EXPECT_EQ(quoted_for_message("a\"b\\c\td"), "\"a\\\"b\\\\c\\td\"");
  EXPECT_EQ(quoted_for_message(std::string("\0\x01\x1f\x7f", 4)), "\"\\0\\u{1}\\u{1f}\\u{7f}\"");
  EXPECT_EQ(quoted_for_message("caf\xc3\xa9 \xff\xc3"), "\"caf\xc3\xa9 \\xff\\xc3\"");
}

}  // namespace
}  // namespace vqx
