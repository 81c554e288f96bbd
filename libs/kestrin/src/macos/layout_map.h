#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "macos/keyboard_layout_source.h"

namespace kestrin::macos {

// The key code that types each character without modifiers under one keyboard layout.
using LayoutMap = std::map<char32_t, std::uint16_t>;

// Translates the key codes 0 to 127 in turn, with one dead-key state kept across them; each
// code that types something maps the first character of it. Where two keys type the same
// character the higher code wins.
LayoutMap build_layout_map(KeyboardLayoutSource& layouts, const std::vector<std::uint8_t>& layout_bytes);

// An input source's ID as UTF-8 text, as it reads into a 255-byte buffer: none when it does not
// fit (with its terminating zero) or is not valid UTF-16; cut at its first zero character.
std::optional<std::string> input_source_id_text(const std::u16string& id);

}  // namespace kestrin::macos
