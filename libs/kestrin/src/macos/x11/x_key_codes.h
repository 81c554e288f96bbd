#pragma once

#include <cstdint>
#include <optional>

namespace kestrin::macos::x11 {

// The X key code (evdev numbering, as X servers of this system number keys) of the key at the
// place of a macOS virtual key code; none for codes without such a key.
std::optional<std::uint8_t> x_key_code(std::uint16_t mac_key_code);

}  // namespace kestrin::macos::x11
