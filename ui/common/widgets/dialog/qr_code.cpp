#include "common/widgets/dialog/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>
#include <memory>

namespace marovane::ui {

namespace {

// Scanners want a quiet zone around the symbol; four modules is the standard's, two still reads
// where the image is small.
constexpr int kMinMarginModules = 2;

struct QrDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<QImage> qrCodeImage(const QString& text, int size) {
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, QrDeleter> code(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L));
  if (!code || code->width <= 0) return std::nullopt;
  const int modules = code->width;
  const int scale = std::max(1, size / (modules + 2 * kMinMarginModules));
  const int offset = (size - modules * scale) / 2;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      // The lowest bit of each module's byte says whether it is dark.
      if (code->data[y * modules + x] & 1) painter.drawRect(offset + x * scale, offset + y * scale, scale, scale);
    }
  }
  return image;
}

}  // namespace marovane::ui
