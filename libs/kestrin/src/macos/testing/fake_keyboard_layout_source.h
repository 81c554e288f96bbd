#pragma once

#include <map>

#include "macos/keyboard_layout_source.h"

namespace kestrin::macos::testing {

// The three current sources as the test sets them, and one layout: the units each key code
// types. Counts the translations, so a test sees when a map is built.
class FakeKeyboardLayoutSource final : public KeyboardLayoutSource {
 public:
  std::optional<InputSource> keyboard_input_source;
  std::optional<InputSource> keyboard_layout_input_source;
  std::optional<InputSource> ascii_capable_input_source;
  std::map<std::uint16_t, std::u16string> typed;  // by key code
  int translations = 0;

  // A source with layout data and the ID.
  static InputSource layout(std::u16string id) { return InputSource{true, std::vector<std::uint8_t>{1}, std::move(id)}; }

  // A US layout's letters, digits and the keypad's digits.
  static std::map<std::uint16_t, std::u16string> us_keys() {
    const char16_t letters[] = u"asdfhgzxcv";
    std::map<std::uint16_t, std::u16string> keys;
    for (std::uint16_t code = 0; code < 10; ++code) keys[code] = std::u16string(1, letters[code]);
    keys[18] = u"1";
    keys[83] = u"1";  // the keypad's 1
    keys[24] = u"=";
    keys[81] = u"=";  // the keypad's =
    return keys;
  }

  std::optional<InputSource> current_keyboard_input_source() override { return keyboard_input_source; }
  std::optional<InputSource> current_keyboard_layout_input_source() override { return keyboard_layout_input_source; }
  std::optional<InputSource> current_ascii_capable_keyboard_layout_input_source() override {
    return ascii_capable_input_source;
  }
  std::uint32_t keyboard_type() override { return 40; }
  Translation translate(const std::vector<std::uint8_t>&, std::uint16_t key_code, std::uint16_t, std::uint32_t,
                        std::uint32_t, std::uint32_t, std::uint32_t&, std::size_t max_units) override {
    ++translations;
    const auto found = typed.find(key_code);
    if (found == typed.end()) return {};
    return {0, found->second.substr(0, max_units)};
  }
};

}  // namespace kestrin::macos::testing
