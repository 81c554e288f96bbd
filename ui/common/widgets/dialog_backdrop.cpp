#include "common/widgets/dialog_backdrop.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace marovane::ui {

QColor DialogBackdrop::maskColor(bool dark) { return QColor(0, 0, 0, dark ? 0x73 : 0x1F); }

DialogBackdrop::DialogBackdrop(QWidget* overlay, QWidget* view, bool dark, std::function<void()> onMaskClick)
    : QWidget(overlay), view_(view), dark_(dark), onMaskClick_(std::move(onMaskClick)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(view, 0, Qt::AlignCenter);
  setGeometry(overlay->rect());
  overlay->installEventFilter(this);
  // The mask takes every pointer event so that the page behind stays unreachable.
  setAttribute(Qt::WA_NoMousePropagation);
  raise();
  QWidget::show();
}

void DialogBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), maskColor(dark_));
}

void DialogBackdrop::mousePressEvent(QMouseEvent* event) { event->accept(); }

void DialogBackdrop::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Children that ignore the pointer (labels) pass their releases up here: those are inside.
  const bool inside = view_ && view_->geometry().contains(event->position().toPoint());
  if (!inside && onMaskClick_) onMaskClick_();
}

bool DialogBackdrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
