#pragma once

#include <cstdint>

#include "key/kestrin_key.h"

// The macOS virtual key codes of the keys injection posts.
namespace kestrin::macos {

// A key without a code of its own.
inline constexpr std::uint16_t kNoKeyCode = 65535;

// The code of a named key, kNoKeyCode for the keys a Mac keyboard does not have.
std::uint16_t named_key_code(NamedKey key);

// The code of the key that types the character on a US layout, for the characters 39 to 122
// that such a key types without modifiers; kNoKeyCode for any other character.
std::uint16_t fixed_character_key_code(char32_t character);

// The digits and the four symbols whose main keys always get the fixed code, since the keypad
// types the same characters.
bool takes_fixed_code(char32_t character);

}  // namespace kestrin::macos
