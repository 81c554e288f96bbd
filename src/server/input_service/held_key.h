#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <variant>

#include "key/kestrin_key.h"

namespace marovane::server::input_service {

// A key of the input-event simulation library: two 16-bit values, passed on unchanged.
struct RawKey {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  friend auto operator<=>(const RawKey&, const RawKey&) = default;
};

// A key by number: up to 9998 a control-key code, from 9999 up the character whose code is the
// number less 9999.
struct KeyCode {
  std::uint64_t value = 0;
  friend auto operator<=>(const KeyCode&, const KeyCode&) = default;
};

// A key as the record of held keys knows it; equal when of the same form and content.
using HeldKey = std::variant<RawKey, KeyCode>;

inline constexpr std::uint64_t kFirstCharacterCode = 9999;

// The key of a control-key code, 1 to 75; none for any other code.
std::optional<kestrin::KestrinKey> control_key(std::uint64_t code);

// The `Layout` key of a character code (9999 and up): the character numbered by the low 32 bits
// of the code less 9999, or NUL when that is no character.
kestrin::KestrinKey character_key(std::uint64_t code);

}  // namespace marovane::server::input_service
