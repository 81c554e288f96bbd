#include "desktop/widgets/menu/menu_check_box.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace marovane::ui {

namespace {
constexpr double kBaseSide = 18;
}  // namespace

MenuCheckBox::MenuCheckBox(double scale, QWidget* parent)
    : QCheckBox(parent), side_(static_cast<int>(std::lround(kBaseSide * scale))) {
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(sizeHint());
}

QSize MenuCheckBox::sizeHint() const { return {side_, side_}; }

void MenuCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QPalette& colors = palette();
  const QColor accent = isEnabled() ? colors.color(QPalette::Highlight) : QColor(Qt::gray);
  if (isChecked()) {
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    painter.fillPath(shape, accent);
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    // A light accent (the dark look's) needs a dark mark to stay readable.
    const QColor mark = accent.lightness() > 160 ? QColor(0x10, 0x14, 0x12) : QColor(Qt::white);
    painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return;
  }
  QColor edge = isEnabled() ? colors.color(QPalette::WindowText) : QColor(Qt::gray);
  edge.setAlphaF(0.54f);
  painter.setPen(QPen(edge, 1.5));
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

}  // namespace marovane::ui
