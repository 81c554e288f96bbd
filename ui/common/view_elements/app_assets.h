#pragma once

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace marovane::ui {

// Reads an app asset by its path ("assets/logo.png"); nullopt when it is missing.
using AssetLoader = std::function<std::optional<QByteArray>(const QString& path)>;

// The program's own assets: its resources first, then an "assets" folder beside the executable
// (where a build maker drops its own logo without rebuilding).
AssetLoader appAssetLoader();

// Decodes a raster asset's bytes into `image`, by the format its path's suffix names first and
// by its contents when that fails; false when neither decodes.
bool decodeAssetImage(const QByteArray& bytes, const QString& path, QImage& image);

// A pixmap of what was painted into `painted`. An image keeps the paint engine of its first painter,
// with the engine's rasteriser and path buffers (kilobytes each), for as long as its pixels live:
// the pixmap gets a copy of the pixels alone, so an icon kept for the window's life keeps no engine.
QPixmap paintedPixmap(const QImage& painted);
// A transparent image of `pixels` device pixels to paint an icon into.
QImage iconCanvas(QSize pixels);

// Paints a vector image in one colour, keeping only its shape (source-in blending).
struct SvgColorFilter {
  QColor color;
  void apply(QImage& image) const;
};
// Nothing for no colour.
std::optional<SvgColorFilter> svgColor(const std::optional<QColor>& color);

// Draws SVG bytes at a logical size for the screen's pixel ratio; a null pixmap when the bytes
// are not an SVG image.
QPixmap renderSvg(const QByteArray& svg, QSize size, const std::optional<SvgColorFilter>& filter = std::nullopt);
// An SVG app asset drawn at a size, optionally in one colour.
QPixmap svgAsset(const QString& path, QSize size, const std::optional<QColor>& color = std::nullopt,
                 const AssetLoader& assets = appAssetLoader());
// `pixmap` turned clockwise by `quarterTurns` quarter turns, at its pixel ratio.
QPixmap turnedPixmap(const QPixmap& pixmap, int quarterTurns);

// A one-colour SVG asset drawn in a colour of the palette of the widget that shows it, turned
// by quarter turns clockwise. `path` is asked at each drawing, so a picture that changes with
// the widget's state follows as well.
struct PaletteAsset {
  std::function<QString()> path;
  QSize size{18, 18};
  QPalette::ColorRole role = QPalette::WindowText;
  int quarterTurns = 0;
};
QPixmap paletteAssetPixmap(const QWidget* widget, const PaletteAsset& asset);
// Keeps the button's icon, or the label's picture, that asset: drawn now and again whenever the
// widget's colour of its role changes, as with a change of theme.
void followPaletteAsset(QAbstractButton* button, PaletteAsset asset);
void followPaletteAsset(QLabel* label, PaletteAsset asset);

// The app icon at size x size: "assets/icon.png", else "assets/icon.svg".
QPixmap loadIcon(int size, const AssetLoader& assets = appAssetLoader());

// A peer's platform icon drawn size x size; an empty box of that size for an empty platform.
QLabel* getPlatformImage(const QString& platform, int size = 50, const std::optional<QColor>& color = std::nullopt,
                         const AssetLoader& assets = appAssetLoader());

}  // namespace marovane::ui
