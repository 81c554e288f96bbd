#include "desktop/widgets/session_overlays/draggable.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "desktop/widgets/session_overlays/blockable_overlay.h"
#include "models/chat_model/chat_model.h"

namespace marovane::ui {

Draggable::Draggable(QWidget* overlay, DraggableKeyPosition& position, Options options)
    : QWidget(overlay), position_(position), options_(options), overlay_(overlay) {
  setObjectName(QStringLiteral("draggable"));
  BlockableOverlay::markAboveBlocker(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  overlay->installEventFilter(this);
  relayout();
}

Draggable::~Draggable() {
  if (overlay_) overlay_->removeEventFilter(this);
}

void Draggable::setContent(QWidget* content) { layout()->addWidget(content); }

void Draggable::dragUpdate(QPointF delta) {
  if (!overlay_) return;
  const double W = overlay_->width();
  const double H = overlay_->height();
  double x = position_.offset().x() + delta.x();
  if (x + options_.size.width() > W) {
    x = W - options_.size.width();
  } else if (x < 0) {
    x = 0;
  }
  double y = position_.offset().y() + delta.y();
  if (y + options_.size.height() > H) {
    y = H - options_.size.height();
  } else if (y < 0) {
    y = 0;
  }
  position_.update(QPointF(x, y));
  relayout();
  if (options_.chatModel) options_.chatModel->setChatWindowPosition(QPointF(x, y));
}

void Draggable::keyboardCheck() {
  if (!overlay_) return;
  const double inset = bottomInset ? bottomInset() : 0.0;
  const bool visible = inset != 0;
  const double H = overlay_->height();
  const QPointF pos = position_.offset();
  if (!keyboardVisible_ && visible) savedTop_ = pos.y();
  if (lastBottomInset_ > 0 && inset == 0) {
    position_.update(QPointF(pos.x(), savedTop_));
  } else if (keyboardVisible_ && visible && pos.y() + options_.size.height() + inset > H) {
    position_.update(QPointF(pos.x(), H - (options_.size.height() + inset)));
  }
  keyboardVisible_ = visible;
  lastBottomInset_ = inset;
}

void Draggable::relayout() {
  if (!overlay_) return;
  if (options_.checkKeyboard) keyboardCheck();
  if (options_.checkScreenSize) {
    position_.tryAdjust(options_.size.width(), options_.size.height(), 1.0, QSizeF(overlay_->size()));
  }
  setGeometry(QRectF(position_.offset(), options_.size).toRect());
}

bool Draggable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == overlay_ && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

CustomAppBar::CustomAppBar(std::function<void(QPointF)> onDrag, QWidget* content, QWidget* parent)
    : QWidget(parent), onDrag_(std::move(onDrag)), content_(content) {
  setObjectName(QStringLiteral("customAppBar"));
  setFixedHeight(kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content_ != nullptr) layout->addWidget(content_, 0, Qt::AlignVCenter);
}

void CustomAppBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) last_ = event->globalPosition();
  event->accept();
}

void CustomAppBar::mouseMoveEvent(QMouseEvent* event) {
  if (!last_) return;
  const QPointF now = event->globalPosition();
  const QPointF delta = now - *last_;
  last_ = now;
  if (onDrag_ && !delta.isNull()) onDrag_(delta);
  event->accept();
}

void CustomAppBar::mouseReleaseEvent(QMouseEvent* event) {
  last_.reset();
  event->accept();
}

}  // namespace marovane::ui
