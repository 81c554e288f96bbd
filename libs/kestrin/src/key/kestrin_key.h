#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A key named independently of the platform: 80 named keys, a character of the active layout
// (`Layout`) or a raw platform key code (`Raw`). Injection turns a named key into a key code
// through its own table, a character through the keyboard layout, and uses a raw code as is.
namespace kestrin {

// The named keys in their declared order; F10 to F12 stand between F1 and F2, and the order
// is the variant index on the wire, so it never changes.
enum class NamedKey : std::uint8_t {
  Alt, Backspace, CapsLock, Command, Control, Delete, DownArrow, End, Escape,
  F1, F10, F11, F12, F2, F3, F4, F5, F6, F7, F8, F9,
  Home, LeftArrow, Meta, Option, PageDown, PageUp, Return, RightArrow, Shift, Space, Super, Tab,
  UpArrow, Windows,
  Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  Cancel, Clear, Pause, Kana, Hangul, Junja, Final, Hanja, Kanji, Convert, Select, Print, Execute,
  Snapshot, Insert, Help, Sleep, Separator, VolumeUp, VolumeDown, Mute, Scroll, NumLock, RWin, Apps,
  Multiply, Add, Subtract, Decimal, Divide, Equals, NumpadEnter, RightShift, RightControl, RightAlt,
};

inline constexpr std::size_t kNamedKeyCount = 80;
inline constexpr std::size_t kLayoutIndex = 80;
inline constexpr std::size_t kRawIndex = 81;

// The 82 variant names in index order: the 80 named keys, then "Layout" and "Raw".
extern const std::array<std::string_view, 82> kKestrinKeyNames;

class KestrinKey {
 public:
  // One Unicode scalar value of the active keyboard layout.
  struct Layout {
    char32_t character = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
  };
  // A platform key code used unchanged.
  struct Raw {
    std::uint16_t code = 0;
    friend bool operator==(const Raw&, const Raw&) = default;
  };

  KestrinKey() : value_(NamedKey::Alt) {}
  KestrinKey(NamedKey key) : value_(key) {}     // NOLINT: implicit, a named key is a key
  KestrinKey(Layout layout) : value_(layout) {}  // NOLINT
  KestrinKey(Raw raw) : value_(raw) {}           // NOLINT

  // The named key of an index below kNamedKeyCount.
  static std::optional<KestrinKey> named(std::size_t index);
  // Whether a code point may be a `Layout` character (a scalar value: no surrogate, at most
  // U+10FFFF).
  static bool is_scalar_value(char32_t character);

  // The variant index: 0 to 79 for a named key, 80 for `Layout`, 81 for `Raw`.
  std::size_t index() const;
  std::string_view name() const { return kKestrinKeyNames[index()]; }

  const NamedKey* named_key() const { return std::get_if<NamedKey>(&value_); }
  const Layout* layout() const { return std::get_if<Layout>(&value_); }
  const Raw* raw() const { return std::get_if<Raw>(&value_); }

  friend bool operator==(const KestrinKey&, const KestrinKey&) = default;

 private:
  std::variant<NamedKey, Layout, Raw> value_;
};

// The key as log lines show it: its name, with the character of `Layout` quoted and escaped as a
// character literal ("Layout('a')", "Layout('\\'')") and the code of `Raw` in decimal
// ("Raw(122)").
std::string to_text(const KestrinKey& key);

// The mouse buttons that injection presses, in their declared order.
enum class KestrinMouseButton : std::uint8_t {
  Left, Middle, Right, Back, Forward, ScrollUp, ScrollDown, ScrollLeft, ScrollRight,
};

extern const std::array<std::string_view, 9> kKestrinMouseButtonNames;

}  // namespace kestrin
