#include <gtest/gtest.h>

#include "key/kestrin_key.h"

namespace kestrin {
namespace {

// The index is what the wire names a key by, so the declared order is pinned: the function keys
// in their text order, then the two keys with a value.
TEST(KestrinKey, IndicesFollowTheDeclaredOrder) {
  struct Case {
    KestrinKey key;
    std::size_t index;
    std::string_view name;
  };
  const Case cases[] = {
      {NamedKey::Alt, 0, "Alt"},           {NamedKey::F1, 9, "F1"},
      {NamedKey::F10, 10, "F10"},          {NamedKey::F12, 12, "F12"},
      {NamedKey::F2, 13, "F2"},            {NamedKey::F9, 20, "F9"},
      {NamedKey::Windows, 34, "Windows"},  {NamedKey::Numpad0, 35, "Numpad0"},
      {NamedKey::Cancel, 45, "Cancel"},    {NamedKey::Snapshot, 58, "Snapshot"},
      {NamedKey::Multiply, 70, "Multiply"}, {NamedKey::RightAlt, 79, "RightAlt"},
      {KestrinKey::Layout{U'a'}, 80, "Layout"}, {KestrinKey::Raw{36}, 81, "Raw"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.key.index(), c.index) << c.name;
    EXPECT_EQ(c.key.name(), c.name);
    if (c.index < kNamedKeyCount) {
      EXPECT_EQ(KestrinKey::named(c.index), c.key);
    }
  }
  EXPECT_FALSE(KestrinKey::named(kLayoutIndex).has_value());
  EXPECT_EQ(kKestrinMouseButtonNames[static_cast<std::size_t>(KestrinMouseButton::ScrollRight)], "ScrollRight");
}

TEST(KestrinKey, LayoutTakesScalarValuesOnly) {
  EXPECT_TRUE(KestrinKey::is_scalar_value(U'\U0001F600'));
  EXPECT_TRUE(KestrinKey::is_scalar_value(0x10FFFF));
  EXPECT_FALSE(KestrinKey::is_scalar_value(0xD800));
  EXPECT_FALSE(KestrinKey::is_scalar_value(0xDFFF));
  EXPECT_FALSE(KestrinKey::is_scalar_value(0x110000));
}

TEST(KestrinKey, TextFormQuotesLayoutCharactersAndNumbersRawCodes) {
  const std::pair<KestrinKey, std::string_view> cases[] = {
      {NamedKey::Alt, "Alt"},
      {NamedKey::NumpadEnter, "NumpadEnter"},
      {KestrinKey::Layout{U'a'}, "Layout('a')"},
      {KestrinKey::Layout{U'\0'}, "Layout('\\0')"},
      {KestrinKey::Layout{U'\''}, "Layout('\\'')"},
      {KestrinKey::Layout{U'\\'}, "Layout('\\\\')"},
      {KestrinKey::Layout{U'"'}, "Layout('\"')"},
      {KestrinKey::Layout{U'\n'}, "Layout('\\n')"},
      {KestrinKey::Layout{0x1B}, "Layout('\\u{1b}')"},
      {KestrinKey::Layout{U'\u00e4'}, "Layout('\xC3\xA4')"},
      {KestrinKey::Raw{122}, "Raw(122)"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(to_text(key), text);
}

}  // namespace
}  // namespace kestrin
