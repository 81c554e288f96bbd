#include "journey_screen.h"

#include <QFile>
#include <array>
#include <bit>
#include <cstdint>

namespace journey {

namespace {

// The fields of the XWD header that the image needs, in their order in the file (each a 32-bit
// big-endian number).
enum Field {
  kHeaderSize = 0,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColourCount = 19,
  kFieldCount = 25,
};
constexpr std::size_t kColourEntrySize = 12;

std::uint32_t bigEndianAt(const uchar* at) {
  return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

int channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  return int((pixel & mask) >> std::countr_zero(mask)) * 255 / int(mask >> std::countr_zero(mask));
}

}  // namespace

QImage framebufferScreen(const std::string& fbdir) {
  QFile file(QString::fromStdString(fbdir + "/Xvfb_screen0"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  if (std::size_t(bytes.size()) < kFieldCount * 4) return {};
  std::array<std::uint32_t, kFieldCount> header{};
  for (int i = 0; i < kFieldCount; ++i) header[std::size_t(i)] = bigEndianAt(data + 4 * i);
  const std::size_t width = header[kWidth];
  const std::size_t height = header[kHeight];
  const std::size_t perLine = header[kBytesPerLine];
  const std::size_t pixels = header[kHeaderSize] + header[kColourCount] * kColourEntrySize;
  if (header[kBitsPerPixel] != 32 || width == 0 || perLine < width * 4 || pixels + perLine * height > std::size_t(bytes.size())) {
    return {};
  }
  const bool mostSignificantFirst = header[kByteOrder] == 1;
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (std::size_t y = 0; y < height; ++y) {
    const uchar* row = data + pixels + y * perLine;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (std::size_t x = 0; x < width; ++x) {
      const uchar* at = row + 4 * x;
      const std::uint32_t pixel = mostSignificantFirst ? bigEndianAt(at)
                                                       : (std::uint32_t(at[3]) << 24) | (std::uint32_t(at[2]) << 16) |
                                                             (std::uint32_t(at[1]) << 8) | at[0];
      out[x] = qRgb(channel(pixel, header[kRedMask]), channel(pixel, header[kGreenMask]), channel(pixel, header[kBlueMask]));
    }
  }
  return image;
}

}  // namespace journey
