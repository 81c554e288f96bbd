#include "common/window_env/window_geometry.h"

#include <QEvent>
#include <QMargins>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace marovane::ui::window_geometry {

namespace {

const char* const kPendingName = "pendingWindowPlacement";
// How many more of the window's moves, resizes and exposes a placement waits through for the
// window manager's frame to settle, once the window is on the screen.
constexpr int kFramingTries = 8;

void placeAgain(QWidget& window, Anchor anchor, int triesLeft);

// The events after which the window manager's frame may be known, or known anew.
bool framingEvent(QEvent::Type type) { return type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize; }

// A placement made before the window manager framed the window, made again once the window is
// on the screen and its frame is known.
class PendingPlacement : public QObject {
 public:
  PendingPlacement(QWidget& window, Anchor anchor, int triesLeft)
      : QObject(&window), window_(&window), anchor_(anchor), triesLeft_(triesLeft) {
    setObjectName(QLatin1String(kPendingName));
    window.installEventFilter(this);
    watchNativeWindow();
  }

  // Stops at once: a deleted-later object would still see the events of this turn.
  void cancel() {
    if (window_) window_->removeEventFilter(this);
    if (native_) native_->removeEventFilter(this);
    window_.clear();
    native_.clear();
    setObjectName(QString());
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_.data() && event->type() == QEvent::Show) {
      // The native window of a widget shown for the first time (or made anew) exists from here.
      watchNativeWindow();
    } else if (watched == native_.data() && framingEvent(event->type()) && native_->isExposed() && window_) {
      QWidget& window = *window_;
      const Anchor anchor = anchor_;
      const int triesLeft = triesLeft_ - 1;
      cancel();
      placeAgain(window, anchor, triesLeft);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void watchNativeWindow() {
    QWindow* native = window_ ? window_->windowHandle() : nullptr;
    if (native == nullptr || native == native_) return;
    native_ = native;
    native->installEventFilter(this);
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> native_;
  Anchor anchor_;
  int triesLeft_;
};

void dropPending(QWidget& window) {
  for (QObject* child : window.children()) {
    if (child->objectName() == QLatin1String(kPendingName)) static_cast<PendingPlacement*>(child)->cancel();
  }
}

// The frame the window manager draws around the content, as the window system reports it now;
// none while it is still being made (seen as a 1x1 frame). The widget's own frame geometry is
// not asked: it keeps the frame it read last, which at the first expose can be that unfinished
// one or none at all.
std::optional<QMargins> frameMargins(const QWidget& window) {
  const QWindow* native = window.windowHandle();
  const QMargins frame = native != nullptr ? native->frameMargins() : QMargins();
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) return std::nullopt;
  return frame;
}

bool onScreen(const QWidget& window) {
  const QWindow* native = window.windowHandle();
  return window.isVisible() && native != nullptr && native->isExposed();
}

}  // namespace

QRect contentRect(const QWidget& window) { return window.geometry(); }

void setContentRect(QWidget& window, const QRect& content) {
  dropPending(window);
  // Always the content: the toolkit's move() places a frame corner or a content corner depending
  // on whether it knows the frame yet.
  window.setGeometry(content);
}

QRect anchoredContent(const QRect& workArea, const QSize& content, const QMargins& frame, Anchor anchor) {
  QRect whole(QPoint(), content.grownBy(frame));
  switch (anchor) {
    case Anchor::center:
      whole.moveCenter(workArea.center());
      break;
    case Anchor::topRight:
      whole.moveTopRight(workArea.topRight());
      break;
  }
  return whole.marginsRemoved(frame);
}

namespace {

void placeAgain(QWidget& window, Anchor anchor, int triesLeft) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const std::optional<QMargins> frame = frameMargins(window);
  setContentRect(window, anchoredContent(screen->availableGeometry(), window.size(), frame.value_or(QMargins()), anchor));
  // Placed again once the window is on the screen, and while the frame the window manager is
  // still building does not hold the content yet.
  if (!onScreen(window) || (!frame && triesLeft > 0)) new PendingPlacement(window, anchor, triesLeft);
}

}  // namespace

void place(QWidget& window, Anchor anchor) { placeAgain(window, anchor, kFramingTries); }

}  // namespace marovane::ui::window_geometry
