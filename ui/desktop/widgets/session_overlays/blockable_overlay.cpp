#include "desktop/widgets/session_overlays/blockable_overlay.h"

#include <QEvent>
#include <QMouseEvent>

#include "common/widgets/dialog_backdrop.h"

namespace marovane::ui {

namespace {

const char* const kAboveBlocker = "marovaneAboveBlocker";

class Blocker : public QWidget {
 public:
  Blocker(QWidget* parent, std::weak_ptr<BlockableOverlayState> state) : QWidget(parent), state_(std::move(state)) {
    setObjectName(QStringLiteral("overlayBlocker"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (auto state = state_.lock(); state && state->onBlock) state->onBlock();
  }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

 private:
  std::weak_ptr<BlockableOverlayState> state_;
};

}  // namespace

BlockableOverlay::BlockableOverlay(QWidget* underlying, std::shared_ptr<BlockableOverlayState> state)
    : QObject(underlying), underlying_(underlying), state_(std::move(state)) {
  blocker_ = new Blocker(underlying, state_);
  blocker_->hide();
  state_->setOverlay(underlying);
  state_->addMiddleBlockedListener(this, [this](bool blocked) { follow(blocked); });
  underlying->installEventFilter(this);
  follow(state_->middleBlocked());
}

BlockableOverlay::~BlockableOverlay() {
  if (underlying_) underlying_->removeEventFilter(this);
  // An overlay replaced while its page lives takes its blocker along.
  delete blocker_;
}

void BlockableOverlay::markAboveBlocker(QWidget* widget) { widget->setProperty(kAboveBlocker, true); }

void BlockableOverlay::follow(bool blocked) {
  if (!blocker_ || !underlying_) return;
  if (!blocked) {
    blocker_->hide();
    return;
  }
  blocker_->setGeometry(underlying_->rect());
  blocker_->show();
  blocker_->raise();
  // Dialogs and floating windows stay above the blocker.
  for (QObject* child : underlying_->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == blocker_) continue;
    if (widget->property(kAboveBlocker).toBool() || qobject_cast<DialogBackdrop*>(widget)) widget->raise();
  }
}

bool BlockableOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == underlying_ && event->type() == QEvent::Resize && blocker_) blocker_->setGeometry(underlying_->rect());
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::ui
