#include "models/cursor_model/cursor_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <QBuffer>

#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::cursor"); }

// The shortest text that reads back as the same double.
std::string shortest(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

long long scaledKeyPart(int side, double scale) { return std::llround(side * scale * 10'000'000.0); }

int scaledSide(int side, double scale) { return static_cast<int>(std::ceil(side * scale)); }

}  // namespace

double CursorData::limitScale(double requested) {
  const int side = std::max(width, height);
  const bool usable = std::isfinite(requested) && requested > 0 && side > 0;
  const double limited = usable ? std::min(requested, double(kMaxRasterSide) / side) : scale;
  const bool rejected = !usable || limited != requested;
  if (rejected && !scaleRejectLogged) {
    logger()->debug("Cursor {}: rejected scale {} for {}x{}; using {} (maximum raster side {}).", id.toStdString(),
                    shortest(requested), width, height, shortest(limited), kMaxRasterSide);
  }
  scaleRejectLogged = rejected;
  return limited;
}

double CursorData::checkUpdateScale(double requested) {
  double r = limitScale(requested);
  const int side = std::max(width, height);
  if (r != 1.0 && side > 0) r = std::max(r, double(kMinRasterSide) / side);
  const int w = scaledSide(width, r);
  const int h = scaledSide(height, r);
  if (w != scaledWidth || h != scaledHeight) {
    if (!sourceImage) {
      // The caller fetches the pixels again; the raster keeps its last scale meanwhile.
      data.reset();
      return r;
    }
    const bool palette = sourceImage->format() == QImage::Format_Indexed8;
    const QImage resized = r >= 1 || palette
                               ? sourceImage->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               : resizeWithAlpha(*sourceImage, w, h);
    data = encodePng(resized);
    scaledWidth = w;
    scaledHeight = h;
  }
  scale = r;
  if (width > 0) hotx = hotxOrigin * scaledWidth / width;
  if (height > 0) hoty = hotyOrigin * scaledHeight / height;
  return r;
}

QString CursorData::updateGetKey(double requestedScale) { return keyAt(checkUpdateScale(requestedScale)); }

// At the scale asked for, also when the raster could not follow it for want of pixels: that key
// is not registered yet, so the caller fetches the pixels.
QString CursorData::keyAt(double scale) const {
  return QStringLiteral("%1_%2_%3_%4_%5_%6")
      .arg(peerId, id)
      .arg(scaledKeyPart(width, scale))
      .arg(scaledKeyPart(height, scale))
      .arg(scaledSide(width, scale))
      .arg(scaledSide(height, scale));
}

QImage resizeWithAlpha(const QImage& source, int width, int height) {
  const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
  QImage out(width, height, QImage::Format_RGBA8888);
  out.fill(Qt::transparent);
  if (rgba.isNull() || width <= 0 || height <= 0) return out;
  const double fx = double(rgba.width()) / width;
  const double fy = double(rgba.height()) / height;
  for (int j = 0; j < height; ++j) {
    const int y0 = static_cast<int>(j * fy);
    const int y1 = std::min(rgba.height(), static_cast<int>((j + 1) * fy));
    uchar* target = out.scanLine(j);
    for (int i = 0; i < width; ++i) {
      const int x0 = static_cast<int>(i * fx);
      const int x1 = std::min(rgba.width(), static_cast<int>((i + 1) * fx));
      std::uint64_t a = 0, r = 0, g = 0, b = 0;
      int count = 0;
      for (int y = y0; y < y1; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = x0; x < x1; ++x) {
          const uchar* p = row + std::size_t(x) * 4;
          a += p[3];
          r += std::uint64_t(p[0]) * p[3];
          g += std::uint64_t(p[1]) * p[3];
          b += std::uint64_t(p[2]) * p[3];
          ++count;
        }
      }
      uchar* q = target + std::size_t(i) * 4;
      if (a == 0) continue;  // stays (0, 0, 0, 0)
      q[0] = static_cast<uchar>(r / a);
      q[1] = static_cast<uchar>(g / a);
      q[2] = static_cast<uchar>(b / a);
      q[3] = static_cast<uchar>(a / std::uint64_t(count));
    }
  }
  return out;
}

std::optional<QByteArray> encodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
  return bytes;
}

}  // namespace marovane::ui
