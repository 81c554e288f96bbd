#include "orlena_theme/theme_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "orlena_theme/contrast.h"
#include "orlena_theme/theme_colors.h"

namespace marovane::ui {

namespace {

constexpr qreal kOutline = 1.5;
constexpr qreal kCorner = 3;
constexpr qreal kDisabledOpacity = 0.45;

// How much of the text colour a row under the pointer lays over its surface, at most.
constexpr double kHoverShade = 0.12;

// A box's outline: the text colour as quiet as it can be while it reads on the box's fill and
// on what the box stands on, also in a row the pointer shades.
QColor outlineOf(const QPalette& palette) {
  const QColor text = palette.color(QPalette::WindowText);
  const QColor base = palette.color(QPalette::Base);
  const QColor window = palette.color(QPalette::Window);
  return quietestReadable(text, base,
                          {base, window, lerpColor(base, text, kHoverShade), lerpColor(window, text, kHoverShade)});
}

void drawCheckBox(const QStyleOption& option, QPainter& painter) {
  const QPalette& palette = option.palette;
  const QRectF box = QRectF(option.rect).adjusted(kOutline / 2, kOutline / 2, -kOutline / 2, -kOutline / 2);
  const bool on = (option.state & QStyle::State_On) != 0;
  const bool partly = (option.state & QStyle::State_NoChange) != 0;
  if (!on && !partly) {
    painter.setPen(QPen(outlineOf(palette), kOutline));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRoundedRect(box, kCorner, kCorner);
    return;
  }
  painter.setPen(QPen(palette.color(QPalette::Highlight), kOutline));
  painter.setBrush(palette.color(QPalette::Highlight));
  painter.drawRoundedRect(box, kCorner, kCorner);
  painter.setPen(QPen(palette.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (partly) {
    painter.drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                     QPointF(box.right() - box.width() * 0.25, box.center().y()));
    return;
  }
  QPainterPath tick;
  tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
  tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
  tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(tick);
}

void drawRadio(const QStyleOption& option, QPainter& painter) {
  const QPalette& palette = option.palette;
  const QRectF ring = QRectF(option.rect).adjusted(kOutline / 2, kOutline / 2, -kOutline / 2, -kOutline / 2);
  const bool on = (option.state & QStyle::State_On) != 0;
  painter.setPen(QPen(on ? palette.color(QPalette::Highlight) : outlineOf(palette), kOutline));
  painter.setBrush(palette.color(QPalette::Base));
  painter.drawEllipse(ring);
  if (!on) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.color(QPalette::Highlight));
  const qreal inset = ring.width() * 0.27;
  painter.drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
}

}  // namespace

ThemeStyle::ThemeStyle(const QString& base) : QProxyStyle(base) {}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (option == nullptr || painter == nullptr ||
      (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (!(option->state & State_Enabled)) painter->setOpacity(kDisabledOpacity);
  if (element == PE_IndicatorCheckBox) {
    drawCheckBox(*option, *painter);
  } else {
    drawRadio(*option, *painter);
  }
  painter->restore();
}

void ThemeStyle::install() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (qobject_cast<ThemeStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new ThemeStyle(QApplication::style()->name()));
}

}  // namespace marovane::ui
