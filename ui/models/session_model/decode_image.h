#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QImage>

namespace marovane::ui {

// A frame of BGRA pixels (4 bytes each, rows packed) as an image that paints without conversion:
// the one copy of the frame on the UI side. Nothing when the size is not positive or the byte
// count is not width x height x 4 (the reason is logged).
std::optional<QImage> decodeImageFromPixels(std::span<const std::uint8_t> bytes, int width, int height);

}  // namespace marovane::ui
