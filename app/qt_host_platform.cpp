#include "qt_host_platform.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "host_channel.h"

namespace marovane::app {

QtHostPlatform::QtHostPlatform(FullscreenWorkAreas& workAreas, QObject* parent)
    : QObject(parent), workAreas_(workAreas) {
  // Watches every window for the step into full screen.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

QtHostPlatform::~QtHostPlatform() = default;

std::optional<QPointF> QtHostPlatform::cursorPosition() {
  if (QGuiApplication::primaryScreen() == nullptr) return std::nullopt;
  return QPointF(QCursor::pos());
}

void QtHostPlatform::moveCursorTo(QPointF position) { QCursor::setPos(position.toPoint()); }

int QtHostPlatform::associateMouseAndCursor(bool) { return 0; }

bool QtHostPlatform::installMouseMonitor(std::function<void(double dx, double dy)> onDelta) {
  onDelta_ = std::move(onDelta);
  lastMouse_.reset();
  return true;
}

void QtHostPlatform::removeMouseMonitor() {
  onDelta_ = nullptr;
  lastMouse_.reset();
}

void QtHostPlatform::later(int milliseconds, std::function<void()> step) {
  QTimer::singleShot(milliseconds, this, std::move(step));
}

void QtHostPlatform::setAppearance(QWidget* window, bool dark) {
  if (window != nullptr) window->setProperty("nativeAppearance", dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

void QtHostPlatform::terminate() { QCoreApplication::exit(0); }

int QtHostPlatform::audioAuthorisation() { return 0; }

QCoro::Task<bool> QtHostPlatform::requestAudio() { co_return false; }

bool QtHostPlatform::onMainThread() {
  return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool QtHostPlatform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && onDelta_) {
    const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
    if (lastMouse_) onDelta_(global.x() - lastMouse_->x(), global.y() - lastMouse_->y());
    lastMouse_ = global;
  }
  if (event->type() == QEvent::WindowStateChange) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->isWindow() && widget->isFullScreen() && widget->screen() != nullptr) {
      workAreas_.record(widget, widget->screen()->availableGeometry().size());
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::app
