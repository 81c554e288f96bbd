#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace marovane::ui {

// One cursor shape prepared for the native mouse cursor: its unscaled pixels and a PNG raster of
// them at a scale, limited so that the raster's larger side lies between 12 and 512 pixels (a
// shape at exactly scale 1 keeps its own size).
struct CursorData {
  static constexpr int kMaxRasterSide = 512;
  static constexpr int kMinRasterSide = 12;

  QString peerId;
  QString id;
  // The unscaled pixels, kept to rescale; none once released.
  std::optional<QImage> sourceImage;
  double scale = 1.0;
  // The PNG of the prepared raster; none once released, or when a rescale found no pixels.
  std::optional<QByteArray> data;
  double hotxOrigin = 0;
  double hotyOrigin = 0;
  double hotx = 0;
  double hoty = 0;
  int width = 0;
  int height = 0;
  int scaledWidth = 0;
  int scaledHeight = 0;
  // The last requested scale was refused and logged; a run of refusals logs once.
  bool scaleRejectLogged = false;

  // Rescales the raster for the requested scale and returns the scale part of its native key:
  // peer, id, the exact scaled size times 10^7 and the raster's pixel size.
  QString updateGetKey(double requestedScale);
  void releasePixels() {
    sourceImage.reset();
    data.reset();
  }

 private:
  double limitScale(double requested);
  double checkUpdateScale(double requested);
  QString keyAt(double scale) const;
};

// A w x h picture in which each pixel is the alpha-weighted mean of the source block it covers,
// so that fully transparent pixels never tint their neighbours.
QImage resizeWithAlpha(const QImage& source, int width, int height);

// The PNG encoding of the picture; none when it cannot be encoded.
std::optional<QByteArray> encodePng(const QImage& image);

}  // namespace marovane::ui
