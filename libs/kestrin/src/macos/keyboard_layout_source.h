#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What keyboard injection needs of the system's text input services: the current input
// sources with their key layout and ID, and the translation of a key code into the characters
// it types under that layout.
namespace kestrin::macos {

struct InputSource {
  // The source's Unicode key-layout data; none when the source has none (an input method).
  bool has_layout_data = false;
  // The bytes of that data; none when they cannot be had.
  std::optional<std::vector<std::uint8_t>> layout_bytes;
  // The source's ID; none when it has none.
  std::optional<std::u16string> id;
};

// The key action and option values that the translation takes.
inline constexpr std::uint16_t kKeyActionDisplay = 3;
inline constexpr std::uint32_t kTranslateOptions = 0x80000000;

class KeyboardLayoutSource {
 public:
  virtual ~KeyboardLayoutSource() = default;

  // The current keyboard input source, the current keyboard layout, and the current
  // ASCII-capable keyboard layout; none when there is no such source.
  virtual std::optional<InputSource> current_keyboard_input_source() = 0;
  virtual std::optional<InputSource> current_keyboard_layout_input_source() = 0;
  virtual std::optional<InputSource> current_ascii_capable_keyboard_layout_input_source() = 0;

  // The type of the attached keyboard, as the translation takes it.
  virtual std::uint32_t keyboard_type() = 0;

  struct Translation {
    int status = 0;           // 0 on success
    std::u16string units;     // at most the units asked for
  };
  // The characters the key types under the layout with the given modifier state. The dead-key
  // state carries a pending dead key from one call to the next.
  virtual Translation translate(const std::vector<std::uint8_t>& layout_bytes, std::uint16_t key_code,
                                std::uint16_t key_action, std::uint32_t modifier_state, std::uint32_t keyboard_type,
                                std::uint32_t options, std::uint32_t& dead_key_state, std::size_t max_units) = 0;
};

}  // namespace kestrin::macos
