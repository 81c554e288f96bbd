#include "common/window_env/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace marovane::ui::window_geometry {

namespace {

const char* const kPendingName = "pendingWindowPlacement";

// A placement made before the window manager framed the window, made again once the window is
// on the screen and its frame is known.
class PendingPlacement : public QObject {
 public:
  PendingPlacement(QWidget& window, Anchor anchor) : QObject(&window), window_(&window), anchor_(anchor) {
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
    } else if (watched == native_.data() && event->type() == QEvent::Expose && native_->isExposed() && window_) {
      QWidget& window = *window_;
      const Anchor anchor = anchor_;
      cancel();
      place(window, anchor);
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
};

void dropPending(QWidget& window) {
  for (QObject* child : window.children()) {
    if (child->objectName() == QLatin1String(kPendingName)) static_cast<PendingPlacement*>(child)->cancel();
  }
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

void place(QWidget& window, Anchor anchor) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect content = contentRect(window);
  const QRect whole = window.frameGeometry();
  const QMargins frame(content.left() - whole.left(), content.top() - whole.top(), whole.right() - content.right(),
                       whole.bottom() - content.bottom());
  setContentRect(window, anchoredContent(screen->availableGeometry(), window.size(), frame, anchor));
  if (!onScreen(window)) new PendingPlacement(window, anchor);
}

}  // namespace marovane::ui::window_geometry
