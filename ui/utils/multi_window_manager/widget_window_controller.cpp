#include "utils/multi_window_manager/widget_window_controller.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "common/window_env/window_geometry.h"

namespace marovane::ui {

WidgetWindowController::WidgetWindowController(int windowId, QWidget* widget, EventSink events, ClosedSink closed)
    : windowId_(windowId), widget_(widget), events_(std::move(events)), closed_(std::move(closed)) {
  if (widget != nullptr) widget->installEventFilter(this);
}

WidgetWindowController::~WidgetWindowController() { detach(); }

void WidgetWindowController::detach() {
  if (widget_) widget_->removeEventFilter(this);
  widget_.clear();
  events_ = {};
  closed_ = {};
}

QWidget& WidgetWindowController::live() const {
  if (!widget_) throw MultiWindowError("window " + std::to_string(windowId_) + " not found");
  return *widget_;
}

void WidgetWindowController::report(WindowEvent event) {
  // A copy: a listener may close the window, which clears the sink.
  auto sink = events_;
  if (sink) sink(event);
}

void WidgetWindowController::setFrame(const QRectF& frame) {
  QWidget& w = live();
  const QRect content = frame.toRect();
  if (!resizable_) w.setFixedSize(content.size());
  window_geometry::setContentRect(w, content);
}

std::optional<QRectF> WidgetWindowController::getFrame() const {
  QWidget& w = live();
  if (!w.isVisible()) return std::nullopt;
  return QRectF(window_geometry::contentRect(w));
}

void WidgetWindowController::center() { window_geometry::place(live(), window_geometry::Anchor::center); }

void WidgetWindowController::setTitle(const QString& title) { live().setWindowTitle(title); }

void WidgetWindowController::show() { live().show(); }

void WidgetWindowController::hide() { live().hide(); }

bool WidgetWindowController::isVisible() const { return live().isVisible(); }

void WidgetWindowController::focus() {
  QWidget& w = live();
  w.raise();
  w.activateWindow();
}

void WidgetWindowController::close() {
  QWidget& w = live();
  if (inCloseEvent_) {
    // The window answers its close event by closing itself: the toolkit drops a close asked for
    // inside its own, so this one follows once that event is over.
    QMetaObject::invokeMethod(
        this, [this] {
          if (widget_) widget_->close();
        },
        Qt::QueuedConnection);
    return;
  }
  w.close();
}

void WidgetWindowController::setPreventClose(bool prevent) {
  live();
  preventClose_ = prevent;
}

bool WidgetWindowController::isPreventClose() const {
  live();
  return preventClose_;
}

bool WidgetWindowController::isMaximized() const { return live().windowState().testFlag(Qt::WindowMaximized); }

void WidgetWindowController::maximize() {
  QWidget& w = live();
  w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void WidgetWindowController::unmaximize() {
  QWidget& w = live();
  w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
}

bool WidgetWindowController::isMinimized() const { return live().windowState().testFlag(Qt::WindowMinimized); }

void WidgetWindowController::minimize() {
  QWidget& w = live();
  w.setWindowState(w.windowState() | Qt::WindowMinimized);
}

void WidgetWindowController::restore() {
  QWidget& w = live();
  w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

bool WidgetWindowController::isFullScreen() const { return live().windowState().testFlag(Qt::WindowFullScreen); }

void WidgetWindowController::setFullScreen(bool fullScreen) {
  QWidget& w = live();
  w.setWindowState(fullScreen ? (w.windowState() | Qt::WindowFullScreen) : (w.windowState() & ~Qt::WindowFullScreen));
}

void WidgetWindowController::setMovable(bool movable) {
  live();
  movable_ = movable;
}

void WidgetWindowController::startDragging() {
  QWidget& w = live();
  // Without a native window (not shown yet, or no windowing system) there is nothing to drag.
  if (QWindow* window = w.windowHandle()) window->startSystemMove();
}

void WidgetWindowController::setOpacity(double opacity) { live().setWindowOpacity(opacity); }

double WidgetWindowController::opacity() const { return live().windowOpacity(); }

void WidgetWindowController::setResizable(bool resizable) {
  QWidget& w = live();
  resizable_ = resizable;
  if (resizable) {
    w.setMinimumSize(0, 0);
    w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    w.setFixedSize(w.size());
  }
}

std::vector<QRectF> WidgetWindowController::screenVisibleFrames() const {
  live();
  std::vector<QRectF> frames;
  for (QScreen* screen : QGuiApplication::screens()) frames.emplace_back(screen->availableGeometry());
  return frames;
}

void WidgetWindowController::reportStateChange(Qt::WindowStates before, Qt::WindowStates now) {
  const auto changed = [&](Qt::WindowState flag) { return before.testFlag(flag) != now.testFlag(flag); };
  if (changed(Qt::WindowMinimized)) {
    report(now.testFlag(Qt::WindowMinimized) ? WindowEvent::minimize : WindowEvent::restore);
  }
  if (changed(Qt::WindowMaximized)) {
    report(now.testFlag(Qt::WindowMaximized) ? WindowEvent::maximize : WindowEvent::unmaximize);
  }
  if (changed(Qt::WindowFullScreen)) {
    report(now.testFlag(Qt::WindowFullScreen) ? WindowEvent::enterFullScreen : WindowEvent::leaveFullScreen);
  }
}

bool WidgetWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_.data()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Close: {
      if (preventClose_) {
        // The window decides itself (it may hide, ask, or clear the flag and close again).
        event->ignore();
        inCloseEvent_ = true;
        const QPointer<WidgetWindowController> self(this);
        report(WindowEvent::close);
        if (self) inCloseEvent_ = false;
        return true;
      }
      event->accept();
      auto closed = closed_;
      report(WindowEvent::closed);
      if (closed) closed();
      return true;
    }
    case QEvent::WindowStateChange:
      reportStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState(), widget_->windowState());
      break;
    case QEvent::Move:
      report(WindowEvent::moved);
      break;
    case QEvent::Resize:
      report(WindowEvent::resized);
      break;
    case QEvent::WindowActivate:
      report(WindowEvent::focus);
      break;
    case QEvent::WindowDeactivate:
      report(WindowEvent::blur);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::ui
