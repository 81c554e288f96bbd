#include "macos/key_codes.h"

#include <array>

namespace kestrin::macos {
namespace {

// Indexed by the named key's declared order.
constexpr std::array<std::uint16_t, kNamedKeyCount> kNamedKeyCodes = [] {
  std::array<std::uint16_t, kNamedKeyCount> codes{};
  codes.fill(kNoKeyCode);
  auto set = [&codes](NamedKey key, std::uint16_t code) { codes[static_cast<std::size_t>(key)] = code; };
  set(NamedKey::Alt, 58);
  set(NamedKey::Option, 58);
  set(NamedKey::Command, 55);
  set(NamedKey::Meta, 55);
  set(NamedKey::Super, 55);
  set(NamedKey::Windows, 55);
  set(NamedKey::RWin, 54);
  set(NamedKey::Control, 59);
  set(NamedKey::Shift, 56);
  set(NamedKey::CapsLock, 57);
  set(NamedKey::RightShift, 60);
  set(NamedKey::RightControl, 62);
  set(NamedKey::RightAlt, 61);
  set(NamedKey::Backspace, 51);
  set(NamedKey::Delete, 117);
  set(NamedKey::Return, 36);
  set(NamedKey::Tab, 48);
  set(NamedKey::Space, 49);
  set(NamedKey::Escape, 53);
  set(NamedKey::Home, 115);
  set(NamedKey::End, 119);
  set(NamedKey::PageUp, 116);
  set(NamedKey::PageDown, 121);
  set(NamedKey::LeftArrow, 123);
  set(NamedKey::RightArrow, 124);
  set(NamedKey::DownArrow, 125);
  set(NamedKey::UpArrow, 126);
  set(NamedKey::F1, 122);
  set(NamedKey::F2, 120);
  set(NamedKey::F3, 99);
  set(NamedKey::F4, 118);
  set(NamedKey::F5, 96);
  set(NamedKey::F6, 97);
  set(NamedKey::F7, 98);
  set(NamedKey::F8, 100);
  set(NamedKey::F9, 101);
  set(NamedKey::F10, 109);
  set(NamedKey::F11, 103);
  set(NamedKey::F12, 111);
  set(NamedKey::Numpad0, 82);
  set(NamedKey::Numpad1, 83);
  set(NamedKey::Numpad2, 84);
  set(NamedKey::Numpad3, 85);
  set(NamedKey::Numpad4, 86);
  set(NamedKey::Numpad5, 87);
  set(NamedKey::Numpad6, 88);
  set(NamedKey::Numpad7, 89);
  set(NamedKey::Numpad8, 91);
  set(NamedKey::Numpad9, 92);
  set(NamedKey::Multiply, 67);
  set(NamedKey::Add, 69);
  set(NamedKey::Subtract, 78);
  set(NamedKey::Decimal, 65);
  set(NamedKey::Divide, 75);
  set(NamedKey::Equals, 81);
  set(NamedKey::NumpadEnter, 76);
  set(NamedKey::Clear, 71);
  set(NamedKey::NumLock, 71);
  set(NamedKey::Snapshot, 105);
  set(NamedKey::Help, 114);
  set(NamedKey::VolumeUp, 72);
  set(NamedKey::VolumeDown, 73);
  set(NamedKey::Mute, 74);
  return codes;
}();

// The characters 39 to 122; 0 marks a character without a key (upper case, shifted symbols).
constexpr char32_t kFirstFixed = 39;
constexpr std::array<std::uint16_t, 122 - 39 + 1> kFixedCodes = [] {
  std::array<std::uint16_t, 122 - 39 + 1> codes{};
  codes.fill(kNoKeyCode);
  auto set = [&codes](char32_t c, std::uint16_t code) { codes[c - kFirstFixed] = code; };
  const char32_t digits[] = U"0123456789";
  const std::uint16_t digit_codes[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
  for (int i = 0; i < 10; ++i) set(digits[i], digit_codes[i]);
  set(U'\'', 39);
  set(U',', 43);
  set(U'-', 27);
  set(U'.', 47);
  set(U'/', 44);
  set(U';', 41);
  set(U'=', 24);
  set(U'[', 33);
  set(U'\\', 42);
  set(U']', 30);
  set(U'`', 50);
  const char32_t letters[] = U"abcdefghijklmnopqrstuvwxyz";
  const std::uint16_t letter_codes[] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                        45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
  for (int i = 0; i < 26; ++i) set(letters[i], letter_codes[i]);
  return codes;
}();

}  // namespace

std::uint16_t named_key_code(NamedKey key) { return kNamedKeyCodes[static_cast<std::size_t>(key)]; }

std::uint16_t fixed_character_key_code(char32_t character) {
  if (character < kFirstFixed || character >= kFirstFixed + kFixedCodes.size()) return kNoKeyCode;
  return kFixedCodes[character - kFirstFixed];
}

bool takes_fixed_code(char32_t character) {
  return (character >= U'0' && character <= U'9') || character == U'-' || character == U'.' || character == U'/' ||
         character == U'=';
}

}  // namespace kestrin::macos
