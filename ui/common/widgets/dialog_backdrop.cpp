#include "common/widgets/dialog_backdrop.h"

#include "common/widgets/custom_alert_dialog.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

namespace marovane::ui {

namespace {

// The mask's margin around the dialog on each side.
constexpr int kMargin = 16;

}  // namespace

QColor DialogBackdrop::maskColor(bool dark) { return QColor(0, 0, 0, dark ? 0x73 : 0x1F); }

DialogBackdrop::DialogBackdrop(QWidget* overlay, QWidget* view, bool dark, std::function<void()> onMaskClick)
    : QWidget(overlay), view_(view), dark_(dark), onMaskClick_(std::move(onMaskClick)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(view, 0, Qt::AlignCenter);
  setGeometry(overlay->rect());
  fitView();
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

void DialogBackdrop::fitView() {
  if (!view_) return;
  auto* dialog = qobject_cast<CustomAlertDialog*>(view_);
  if (dialog == nullptr) dialog = view_->findChild<CustomAlertDialog*>();
  if (dialog != nullptr) dialog->fitInto(rect().marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin)).size());
}

void DialogBackdrop::keepReachable(const std::vector<QPointer<QWidget>>& controls) {
  reachable_ = controls;
  for (const QPointer<QWidget>& control : reachable_) {
    // The control and the widgets that hold it: their moves move the hole. A filter goes with
    // this backdrop, so none is kept to be taken off.
    for (QWidget* at = control; at != nullptr && at != parentWidget(); at = at->parentWidget()) at->installEventFilter(this);
  }
  leaveOutReachable();
}

void DialogBackdrop::leaveOutReachable() {
  QRegion covered(rect());
  for (const QPointer<QWidget>& control : reachable_) {
    if (!control || !control->isVisible() || control->window() != window()) continue;
    covered -= QRect(mapFrom(window(), control->mapTo(window(), QPoint(0, 0))), control->size());
  }
  if (covered == QRegion(rect())) {
    clearMask();
  } else {
    setMask(covered);
  }
}

bool DialogBackdrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    fitView();
    leaveOutReachable();
  }
  const QEvent::Type type = event->type();
  if (watched != parentWidget() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
    leaveOutReachable();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
