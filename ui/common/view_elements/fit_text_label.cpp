#include "common/view_elements/fit_text_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace marovane::ui {

QFont fontToFit(const QFont& font, const QString& text, int width) {
  const double advance = QFontMetricsF(font).horizontalAdvance(text);
  if (advance <= width || advance <= 0) return font;
  QFont fitted = font;
  const double ratio = std::max(width, 0) / advance;
  if (font.pixelSize() > 0) {
    fitted.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * ratio))));
  } else {
    fitted.setPointSizeF(std::max(1.0, font.pointSizeF() * ratio));
  }
  // Rounding of glyph advances can leave it a hair too wide: step down until it fits.
  while (QFontMetricsF(fitted).horizontalAdvance(text) > width) {
    if (fitted.pixelSize() > 1) {
      fitted.setPixelSize(fitted.pixelSize() - 1);
    } else if (fitted.pixelSize() <= 0 && fitted.pointSizeF() > 1.0) {
      fitted.setPointSizeF(std::max(1.0, fitted.pointSizeF() - 0.5));
    } else {
      break;
    }
  }
  return fitted;
}

QSize FitTextLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FitTextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setFont(fontToFit(font(), text(), area.width()));
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

}  // namespace marovane::ui
