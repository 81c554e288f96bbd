#include "common/view_elements/painted_panel.h"

#include <QPainter>

namespace marovane::ui {

QColor opaqueOver(const QColor& top, const QColor& over) {
  const double alpha = top.alphaF();
  const auto mix = [alpha](double front, double back) { return front * alpha + back * (1.0 - alpha); };
  return QColor::fromRgbF(static_cast<float>(mix(top.redF(), over.redF())),
                          static_cast<float>(mix(top.greenF(), over.greenF())),
                          static_cast<float>(mix(top.blueF(), over.blueF())));
}

PaintedPanel::PaintedPanel(Look look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {}

QColor PaintedPanel::shown(const Colour& colour) const {
  const QColor* fixed = std::get_if<QColor>(&colour);
  const QColor top = fixed != nullptr ? *fixed : palette().color(std::get<QPalette::ColorRole>(colour));
  return opaqueOver(top, palette().color(QPalette::Window));
}

void PaintedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (look_.radius <= 0 && !look_.outline) {
    if (look_.fill) painter.fillRect(rect(), shown(*look_.fill));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  if (look_.outline) {
    painter.setPen(QPen(shown(*look_.outline), 1));
  } else {
    painter.setPen(Qt::NoPen);
  }
  if (look_.fill) {
    painter.setBrush(shown(*look_.fill));
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  // A one-pixel pen is centred on the half pixel, so it stays inside the widget and sharp.
  const QRectF box = look_.outline ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
  painter.drawRoundedRect(box, look_.radius, look_.radius);
}

}  // namespace marovane::ui
