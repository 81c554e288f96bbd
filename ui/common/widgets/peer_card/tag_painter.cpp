#include "common/widgets/peer_card/tag_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace marovane::ui {

TagPainter::TagPainter(QList<QColor> colors, qreal radius) : reversed_(std::move(colors)), radius_(radius) {
  std::reverse(reversed_.begin(), reversed_.end());
}

qreal TagPainter::width() const { return reversed_.isEmpty() ? 0 : reversed_.size() * (radius_ + 1) + radius_; }

QPainterPath TagPainter::crescent(QPointF center, qreal radius) {
  // Two arcs between the circles' crossing points, each closed by the chord between them: the
  // circle's part right of the chord, and the left circle's cap right of the chord. Filled
  // even-odd, the cap cuts the lens out. Qt counts angles counter-clockwise on screen.
  const QRectF own(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
  const QRectF left = own.translated(-radius, 0);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.arcMoveTo(own, -240);
  path.arcTo(own, -240, -240);
  path.closeSubpath();
  path.arcMoveTo(left, -300);
  path.arcTo(left, -300, -120);
  path.closeSubpath();
  return path;
}

void TagPainter::paint(QPainter& painter, QPointF anchor) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (qsizetype i = 0; i < reversed_.size(); ++i) {
    const QPointF center(anchor.x() - (i + 1) * (radius_ + 1), anchor.y() + radius_);
    painter.setBrush(reversed_[i]);
    if (i == reversed_.size() - 1) {
      painter.drawEllipse(center, radius_, radius_);
    } else {
      painter.drawPath(crescent(center, radius_));
    }
  }
  painter.restore();
}

}  // namespace marovane::ui
