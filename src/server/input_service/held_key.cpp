#include "server/input_service/held_key.h"

#include <array>

namespace marovane::server::input_service {
namespace {

using kestrin::NamedKey;

// Codes 1 to 75 in order. Alt stands at both 1 and 45; Command, Super, Windows, the volume keys
// and Mute have no code.
constexpr std::array<NamedKey, 75> kControlKeys = {
    NamedKey::Alt, NamedKey::Backspace, NamedKey::CapsLock,
    NamedKey::Control, NamedKey::Delete, NamedKey::DownArrow, NamedKey::End, NamedKey::Escape, NamedKey::F1,
    NamedKey::F10, NamedKey::F11, NamedKey::F12, NamedKey::F2, NamedKey::F3, NamedKey::F4, NamedKey::F5,
    NamedKey::F6, NamedKey::F7, NamedKey::F8, NamedKey::F9, NamedKey::Home, NamedKey::LeftArrow, NamedKey::Meta,
    NamedKey::Option, NamedKey::PageDown, NamedKey::PageUp, NamedKey::Return, NamedKey::RightArrow,
    NamedKey::Shift, NamedKey::Space,
    NamedKey::Tab, NamedKey::UpArrow,
    NamedKey::Numpad0, NamedKey::Numpad1, NamedKey::Numpad2, NamedKey::Numpad3, NamedKey::Numpad4,
    NamedKey::Numpad5, NamedKey::Numpad6, NamedKey::Numpad7, NamedKey::Numpad8, NamedKey::Numpad9,
    NamedKey::Cancel, NamedKey::Clear,
    NamedKey::Alt,
    NamedKey::Pause, NamedKey::Kana, NamedKey::Hangul, NamedKey::Junja, NamedKey::Final, NamedKey::Hanja,
    NamedKey::Kanji, NamedKey::Convert, NamedKey::Select, NamedKey::Print, NamedKey::Execute, NamedKey::Snapshot,
    NamedKey::Insert, NamedKey::Help, NamedKey::Sleep, NamedKey::Separator,
    NamedKey::Scroll, NamedKey::NumLock, NamedKey::RWin, NamedKey::Apps, NamedKey::Multiply, NamedKey::Add,
    NamedKey::Subtract, NamedKey::Decimal, NamedKey::Divide, NamedKey::Equals, NamedKey::NumpadEnter,
    NamedKey::RightShift, NamedKey::RightControl, NamedKey::RightAlt,
};
static_assert(kControlKeys[44] == NamedKey::Alt && kControlKeys[74] == NamedKey::RightAlt);

}  // namespace

std::optional<kestrin::KestrinKey> control_key(std::uint64_t code) {
  if (code < 1 || code > kControlKeys.size()) return std::nullopt;
  return kestrin::KestrinKey(kControlKeys[code - 1]);
}

kestrin::KestrinKey character_key(std::uint64_t code) {
  const auto character = static_cast<char32_t>(static_cast<std::uint32_t>(code - kFirstCharacterCode));
  return kestrin::KestrinKey::Layout{kestrin::KestrinKey::is_scalar_value(character) ? character : U'\0'};
}

}  // namespace marovane::server::input_service
