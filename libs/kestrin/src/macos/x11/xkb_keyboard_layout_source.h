#pragma once

#include <memory>
#include <mutex>

#include "macos/keyboard_layout_source.h"

namespace vqx::x11 {
class Connection;
}

namespace kestrin::macos::x11 {

// The keyboard layout of the X server of DISPLAY: the active XKB group stands for the input
// source, its name for the source's ID, and a key types the character of its group's level-1
// symbol. The three kinds of current source are the same group here.
class XkbKeyboardLayoutSource final : public KeyboardLayoutSource {
 public:
  XkbKeyboardLayoutSource();
  ~XkbKeyboardLayoutSource() override;

  std::optional<InputSource> current_keyboard_input_source() override { return current_group(); }
  std::optional<InputSource> current_keyboard_layout_input_source() override { return current_group(); }
  std::optional<InputSource> current_ascii_capable_keyboard_layout_input_source() override { return current_group(); }
  std::uint32_t keyboard_type() override { return 0; }
  // The layout bytes hold the group number; modifiers, options and dead keys play no part.
  Translation translate(const std::vector<std::uint8_t>& layout_bytes, std::uint16_t key_code, std::uint16_t key_action,
                        std::uint32_t modifier_state, std::uint32_t keyboard_type, std::uint32_t options,
                        std::uint32_t& dead_key_state, std::size_t max_units) override;

 private:
  std::optional<InputSource> current_group();
  // Opens the connection on first use; false without an X server or its keyboard extension.
  bool connected();

  std::mutex mutex_;  // guards the connection
  std::unique_ptr<vqx::x11::Connection> connection_;
};

}  // namespace kestrin::macos::x11
