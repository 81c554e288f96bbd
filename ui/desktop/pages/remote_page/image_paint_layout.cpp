#include "desktop/pages/remote_page/image_paint_layout.h"

#include <cmath>

namespace marovane::ui {

namespace {

const QString kLinux = QStringLiteral("Linux");
const QString kMacOs = QStringLiteral("Mac OS");

bool fits(double layout, double image) { return std::isnan(layout) || std::isnan(image) || layout >= image; }

}  // namespace

CrossScrollbarLayout crossScrollbarLayout(QSizeF layout, QSizeF image) {
  CrossScrollbarLayout cross;
  if (fits(layout.width(), image.width())) {
    if (!std::isnan(layout.width()) && !std::isnan(image.width())) {
      cross.blankLeft = static_cast<int>(std::trunc((layout.width() - image.width()) / 2));
    }
  } else {
    cross.horizontalScroll = true;
  }
  if (fits(layout.height(), image.height())) {
    if (!std::isnan(layout.height()) && !std::isnan(image.height())) {
      cross.blankTop = static_cast<int>(std::trunc((layout.height() - image.height()) / 2));
    }
  } else {
    cross.verticalScroll = true;
  }
  cross.horizontalDepth = cross.horizontalScroll && cross.verticalScroll ? 1 : 0;
  cross.verticalDepth = 0;
  return cross;
}

ImagePaintLayout chooseImagePaintLayout(const ImagePaintInput& input) {
  ImagePaintLayout layout;
  const bool textures = input.useTextureRender || input.currentDisplay == -1;
  const bool overflow = input.canvasOffset.x() < 0 || input.canvasOffset.y() < 0;
  if (!overflow || input.scrollStyle == ScrollStyle::scrollauto) {
    if (!(input.viewSize.width() > 0 && input.viewSize.height() > 0)) return layout;
    layout.render = textures ? ImageRender::texture : ImageRender::scrollAutoImage;
    layout.offset = input.canvasOffset;
    layout.size = input.viewSize;
    return layout;
  }
  const QSizeF image(input.displaySize.width() * input.scale, input.displaySize.height() * input.scale);
  layout.render = textures ? ImageRender::texture : ImageRender::scrollbarImage;
  layout.offset = QPointF(0, 0);
  layout.size = image;
  layout.cross = crossScrollbarLayout(input.viewSize, image);
  return layout;
}

double effectiveDisplayScale(double displayScale) {
  return std::isnan(displayScale) || displayScale <= 1 ? 1.0 : displayScale;
}

double displayDrawScale(const QString& platform, double scale, double displayScale) {
  return platform == kLinux ? scale / effectiveDisplayScale(displayScale) : scale;
}

double cursorScaleForDisplay(const CursorScaleInput& input, double value) {
  if (input.allDisplays || !input.firstDisplayScale) return value;
  const double displayScale = effectiveDisplayScale(*input.firstDisplayScale);
  if (input.platform == kMacOs) return value * displayScale;
  if (input.platform == kLinux) return value / displayScale;
  return value;
}

double desktopCursorScale(const CursorScaleInput& input) {
  const bool original = input.viewStyle == QLatin1String("original");
  const double r = input.devicePixelRatio > 0 ? input.devicePixelRatio : 1.0;
  if (!input.zoomCursor && input.platform == kMacOs &&
      (input.viewStyle == QLatin1String("adaptive") || input.viewStyle == QLatin1String("custom"))) {
    return 1.0;
  }
  if (input.platform == kLinux && input.allDisplays) {
    const double under = effectiveDisplayScale(input.cursorDisplayScale);
    if (input.zoomCursor && !original) return input.scale / under;
    return 1.0 / under / r;
  }
  if (input.zoomCursor && !original) return cursorScaleForDisplay(input, input.scale);
  return cursorScaleForDisplay(input, 1.0) / r;
}

}  // namespace marovane::ui
