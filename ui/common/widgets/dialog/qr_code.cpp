#include "common/widgets/dialog/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>
#include <memory>

#include "base/shared_library.h"

namespace marovane::ui {

namespace {

// Scanners want a quiet zone around the symbol; four modules is the standard's, two still reads
// where the image is small.
constexpr int kMinMarginModules = 2;

// The encoder, opened at the first code: only the two-factor set-up draws one.
struct QrEncoder {
  decltype(&QRcode_encodeString8bit) encode = nullptr;
  decltype(&QRcode_free) release = nullptr;
  QString error;
};

const QrEncoder& qrEncoder() {
  static const QrEncoder encoder = [] {
    QrEncoder opened;
    SharedLibrary library(MAROVANE_QRENCODE_LIBRARY);
    if (!library.resolve("QRcode_encodeString8bit", opened.encode) || !library.resolve("QRcode_free", opened.release)) {
      opened.error = library.error();
    }
    return opened;
  }();
  return encoder;
}

struct QrDeleter {
  void operator()(QRcode* code) const { qrEncoder().release(code); }
};

}  // namespace

QString qrCodeLibraryError() { return qrEncoder().error; }

std::optional<QImage> qrCodeImage(const QString& text, int size) {
  const QrEncoder& encoder = qrEncoder();
  if (!encoder.error.isEmpty()) return std::nullopt;
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, QrDeleter> code(encoder.encode(utf8.constData(), 0, QR_ECLEVEL_L));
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
