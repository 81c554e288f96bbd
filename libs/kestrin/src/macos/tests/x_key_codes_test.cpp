#include <gtest/gtest.h>

#include "macos/x11/x_key_codes.h"

namespace kestrin::macos::x11 {
namespace {

// X numbers keys by their evdev code plus 8; the places below are the ones a Mac and a PC
// keyboard share.
TEST(XKeyCodes, MacKeysLandOnTheKeysAtTheirPlace) {
  const std::pair<std::uint16_t, int> cases[] = {
      {122, 67},  // F1
      {120, 68},  // F2
      {103, 95},  // F11
      {0, 38},    // a
      {12, 24},   // q
      {29, 19},   // 0
      {36, 36},   // Return
      {55, 133},  // Command: the left meta key
      {58, 64},   // Option: the left alt key
      {72, 123},  // volume up
      {74, 121},  // mute
      {82, 90},   // keypad 0
      {126, 111}, // up arrow
  };
  for (const auto& [mac, x] : cases) {
    const auto code = x_key_code(mac);
    ASSERT_TRUE(code.has_value()) << mac;
    EXPECT_EQ(*code, x) << mac;
  }
  for (const std::uint16_t unmapped : {52, 63, 127, 200, 65535}) EXPECT_FALSE(x_key_code(unmapped).has_value()) << unmapped;
}

}  // namespace
}  // namespace kestrin::macos::x11
