#include "common/widgets/mobile_actions_overlay.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>

namespace marovane::ui {

namespace {

// Rebuilds the bar's scale and place when the overlay it lives in changes size.
class OverlayResizeWatcher : public QObject {
 public:
  OverlayResizeWatcher(QWidget* overlay, DraggableMobileActions* bar, MobileActionsSession ffi,
                       DraggableKeyPosition& position)
      : QObject(bar), overlay_(overlay), bar_(bar), ffi_(std::move(ffi)), position_(position) {
    overlay->installEventFilter(this);
  }

  void place() {
    if (!overlay_ || !bar_) return;
    const double scale = mobileActionsScale(ffi_.canvasScale ? ffi_.canvasScale() : 1.0);
    placeMobileActions(position_, QSizeF(overlay_->size()), scale);
    bar_->setScale(scale);
    bar_->followPosition();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == overlay_ && event->type() == QEvent::Resize) place();
    return false;
  }

 private:
  QPointer<QWidget> overlay_;
  QPointer<DraggableMobileActions> bar_;
  MobileActionsSession ffi_;
  DraggableKeyPosition& position_;
};

}  // namespace

double mobileActionsScale(double canvasScale) { return std::max(0.85, 2 * canvasScale); }

void placeMobileActions(DraggableKeyPosition& position, QSizeF viewSize, double scale) {
  if (position.isInvalid()) {
    position.update(QPointF((viewSize.width() - kMobileActionsWidth * scale) / 2,
                            viewSize.height() - 125 * scale));
  } else {
    position.tryAdjust(kMobileActionsWidth, kMobileActionsHeight, scale, viewSize);
  }
}

DraggableMobileActions* makeMobileActionsOverlayEntry(QWidget* overlay, std::function<void()> hide,
                                                      MobileActionsSession ffi, DraggableKeyPosition& position) {
  const double scale = mobileActionsScale(ffi.canvasScale ? ffi.canvasScale() : 1.0);
  placeMobileActions(position, QSizeF(overlay->size()), scale);
  auto* bar = new DraggableMobileActions(scale, position, kMobileActionsWidth, kMobileActionsHeight, ffi.input,
                                         std::move(hide), overlay);
  auto* watcher = new OverlayResizeWatcher(overlay, bar, std::move(ffi), position);
  Q_UNUSED(watcher);
  bar->raise();
  return bar;
}

}  // namespace marovane::ui
