#include "common/widgets/peer_tab_page/hover_action.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace marovane::ui {

namespace {

constexpr int kSideMargin = 1;
constexpr qreal kRadius = 6;

}  // namespace

HoverAction::HoverAction(PaletteLineIcon icon, const QString& tooltip, QWidget* parent, int padding)
    : QAbstractButton(parent), icon_(std::move(icon)), padding_(padding) {
  setToolTip(tooltip);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HoverAction::setLineIcon(PaletteLineIcon icon) {
  icon_ = std::move(icon);
  updateGeometry();
  update();
}

void HoverAction::setHoverableWhenFalse(std::function<bool()> flag) {
  hoverableWhenFalse_ = std::move(flag);
  update();
}

bool HoverAction::showsBackground() const { return hovered_ || (hoverableWhenFalse_ && !hoverableWhenFalse_()); }

QSize HoverAction::sizeHint() const { return {icon_.size + 2 * padding_ + 2 * kSideMargin, icon_.size + 2 * padding_}; }

void HoverAction::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(kSideMargin, 0, -kSideMargin, 0);
  if (showsBackground()) {
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, palette().color(QPalette::Window).darker(108));
  }
  paintLineIcon(painter, icon_, box.center(), palette());
}

void HoverAction::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void HoverAction::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void HoverAction::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onTapDown) onTapDown(event->globalPosition().toPoint());
  QAbstractButton::mousePressEvent(event);
}

}  // namespace marovane::ui
