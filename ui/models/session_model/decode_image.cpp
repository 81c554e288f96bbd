#include "models/session_model/decode_image.h"

#include <cstring>

#include "log/log.h"

namespace marovane::ui {

std::optional<QImage> decodeImageFromPixels(std::span<const std::uint8_t> bytes, int width, int height) {
  auto log = vqx::log::get("App::image");
  if (width <= 0 || height <= 0) {
    log->debug("ImageDescriptor.raw failed: invalid size {}x{}", width, height);
    return std::nullopt;
  }
  const std::size_t expected = std::size_t(width) * std::size_t(height) * 4;
  if (bytes.size() != expected) {
    log->debug("ImageDescriptor.raw failed: {} bytes for {}x{}", bytes.size(), width, height);
    return std::nullopt;
  }
  // BGRA bytes are the memory order of a 32-bit 0xffRRGGBB pixel on this little-endian machine,
  // so the frame is copied as it is; the peer's alpha is opaque and is not read.
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull() || image.bytesPerLine() != width * 4) {
    log->debug("instantiateCodec failed: no image of {}x{}", width, height);
    return std::nullopt;
  }
  std::memcpy(image.bits(), bytes.data(), expected);
  return image;
}

}  // namespace marovane::ui
