#include "common/view_elements/app_assets.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTransform>

#include "base/follow_palette.h"
#include "base/svg_image.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

namespace {

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

qreal screenRatio() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qApp->devicePixelRatio() : 1.0;
}

}  // namespace

bool decodeAssetImage(const QByteArray& bytes, const QString& path, QImage& image) {
  // Read as the named format only, its handler alone is made; detection (also the default
  // with a format given) first asks every image plug-in installed, loading each one.
  const QByteArray suffix = QFileInfo(path).suffix().toLatin1();
  if (!suffix.isEmpty()) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, suffix);
    reader.setAutoDetectImageFormat(false);
    if (reader.read(&image)) return true;
  }
  return image.loadFromData(bytes);
}

AssetLoader appAssetLoader() {
  return [](const QString& path) -> std::optional<QByteArray> {
    if (auto bytes = readFile(QStringLiteral(":/") + path)) return bytes;
    return readFile(QDir(QCoreApplication::applicationDirPath()).filePath(path));
  };
}

QPixmap paintedPixmap(const QImage& painted) { return QPixmap::fromImage(painted.copy()); }

QImage iconCanvas(QSize pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void SvgColorFilter::apply(QImage& image) const {
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
}

std::optional<SvgColorFilter> svgColor(const std::optional<QColor>& color) {
  if (!color || !color->isValid()) return std::nullopt;
  return SvgColorFilter{*color};
}

QPixmap renderSvg(const QByteArray& svg, QSize size, const std::optional<SvgColorFilter>& filter) {
  if (size.isEmpty()) return {};
  const qreal ratio = screenRatio();
  QImage image = svgImage(svg, size * ratio);
  if (image.isNull()) return {};
  if (filter) filter->apply(image);
  image.setDevicePixelRatio(ratio);
  return paintedPixmap(image);
}

QPixmap svgAsset(const QString& path, QSize size, const std::optional<QColor>& color, const AssetLoader& assets) {
  const auto bytes = assets(path);
  if (!bytes) return {};
  return renderSvg(*bytes, size, svgColor(color));
}

QPixmap turnedPixmap(const QPixmap& pixmap, int quarterTurns) {
  if (quarterTurns % 4 == 0 || pixmap.isNull()) return pixmap;
  QPixmap turned = pixmap.transformed(QTransform().rotate(90.0 * quarterTurns), Qt::SmoothTransformation);
  turned.setDevicePixelRatio(pixmap.devicePixelRatio());
  return turned;
}

QPixmap paletteAssetPixmap(const QWidget* widget, const PaletteAsset& asset) {
  return turnedPixmap(svgAsset(asset.path(), asset.size, widget->palette().color(asset.role)), asset.quarterTurns);
}

void followPaletteAsset(QAbstractButton* button, PaletteAsset asset) {
  followPalette(button, asset.role, [button, asset](const QColor&) { button->setIcon(paletteAssetPixmap(button, asset)); });
}

void followPaletteAsset(QLabel* label, PaletteAsset asset) {
  followPalette(label, asset.role, [label, asset](const QColor&) { label->setPixmap(paletteAssetPixmap(label, asset)); });
}

QPixmap loadIcon(int size, const AssetLoader& assets) {
  const QString pngPath = QStringLiteral("assets/icon.png");
  if (const auto png = assets(pngPath)) {
    QImage image;
    if (decodeAssetImage(*png, pngPath, image)) {
      const qreal ratio = screenRatio();
      QImage scaled = image.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      scaled.setDevicePixelRatio(ratio);
      return QPixmap::fromImage(std::move(scaled));
    }
  }
  return svgAsset(QStringLiteral("assets/icon.svg"), QSize(size, size), std::nullopt, assets);
}

QLabel* getPlatformImage(const QString& platform, int size, const std::optional<QColor>& color,
                         const AssetLoader& assets) {
  auto* label = new QLabel();
  label->setObjectName(QStringLiteral("platformImage"));
  label->setFixedSize(size, size);
  label->setAlignment(Qt::AlignCenter);
  const QString asset = platformImageAsset(platform);
  if (!asset.isEmpty()) label->setPixmap(svgAsset(asset, QSize(size, size), color, assets));
  return label;
}

}  // namespace marovane::ui
