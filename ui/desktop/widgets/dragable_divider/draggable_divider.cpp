#include "desktop/widgets/dragable_divider/draggable_divider.h"

#include <QMouseEvent>
#include <QPainter>

namespace marovane::ui {

namespace {

// The strip that takes the pointer is wider than the line it draws.
constexpr int kGrabExtent = 8;

}  // namespace

DraggableDivider::DraggableDivider(Qt::Orientation axis, int thickness, QColor color, std::function<void(double)> onDrag,
                                   int inset, QWidget* parent)
    : QWidget(parent), axis_(axis), color_(std::move(color)), onDrag_(std::move(onDrag)), inset_(inset) {
  setCursor(axis == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  const int extent = std::max(thickness, kGrabExtent);
  if (axis == Qt::Vertical) {
    setFixedWidth(extent);
  } else {
    setFixedHeight(extent);
  }
  setProperty("lineThickness", thickness);
}

void DraggableDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int thickness = property("lineThickness").toInt();
  if (axis_ == Qt::Vertical) {
    painter.fillRect(QRect((width() - thickness) / 2, inset_, thickness, height() - 2 * inset_), color_);
  } else {
    painter.fillRect(QRect(inset_, (height() - thickness) / 2, width() - 2 * inset_, thickness), color_);
  }
}

void DraggableDivider::mousePressEvent(QMouseEvent* event) {
  last_ = axis_ == Qt::Vertical ? event->globalPosition().x() : event->globalPosition().y();
  event->accept();
}

void DraggableDivider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) return;
  const double now = axis_ == Qt::Vertical ? event->globalPosition().x() : event->globalPosition().y();
  const double delta = now - last_;
  last_ = now;
  if (delta != 0 && onDrag_) onDrag_(delta);
}

}  // namespace marovane::ui
