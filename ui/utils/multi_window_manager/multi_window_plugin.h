#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace marovane::ui {

// A window id that names no live window, or a call that the target cannot take.
class MultiWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the windowing system reports about one window.
enum class WindowEvent {
  close,        // the close button was used while the window refuses to close
  closed,       // the window is gone (closed while not refusing)
  minimize,
  maximize,
  unmaximize,   // restored from maximised
  restore,      // restored from minimised
  moved,
  resized,
  focus,
  blur,
  enterFullScreen,
  leaveFullScreen,
};

// One method call from another window. The reply is the handler's value: a bool, a text, a
// JSON text, or nothing (an undefined value).
struct WindowMethodCall {
  QString method;
  QJsonValue arguments;
  int fromWindowId = 0;
};
using WindowMethodHandler = std::function<QCoro::Task<QJsonValue>(WindowMethodCall call)>;
using WindowEventListener = std::function<void(WindowEvent event)>;

// The operations on one window, in screen points. Every call throws MultiWindowError once the
// window is gone.
class WindowController {
 public:
  virtual ~WindowController() = default;
  virtual int windowId() const = 0;
  virtual void setFrame(const QRectF& frame) = 0;
  // None while the window is hidden.
  virtual std::optional<QRectF> getFrame() const = 0;
  virtual void center() = 0;
  virtual void setTitle(const QString& title) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
  virtual void focus() = 0;
  // Closes the window for good unless it refuses to close, in which case only the `close`
  // event is reported.
  virtual void close() = 0;
  virtual void setPreventClose(bool prevent) = 0;
  virtual bool isPreventClose() const = 0;
  virtual bool isMaximized() const = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual bool isMinimized() const = 0;
  virtual void minimize() = 0;
  virtual void restore() = 0;
  virtual bool isFullScreen() const = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  virtual void setMovable(bool movable) = 0;
  virtual void startDragging() = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual double opacity() const = 0;
  virtual void setResizable(bool resizable) = 0;
  // The visible frames (work areas) of the screens; empty when unknown.
  virtual std::vector<QRectF> screenVisibleFrames() const = 0;
};

// The multi-window plug-in: one per process, shared by every window (the main window is id 0,
// sub-windows count up from 1 and ids are never reused). It creates sub-windows, carries
// method calls between windows (always delivered on a later turn of the event loop, never
// inside the caller's stack) and reports window events.
class MultiWindowPlugin {
 public:
  virtual ~MultiWindowPlugin() = default;

  // Makes a sub-window for the arguments text and answers its id; the window exists (hidden)
  // when this completes, and its UI starts with ("multi_window", id, arguments) on the next
  // turn of the event loop.
  virtual QCoro::Task<int> createWindow(QString argumentsJson) = 0;
  // The ids of the live sub-windows, in creation order (0 is not among them).
  virtual std::vector<int> getAllSubWindowIds() const = 0;
  // Throws MultiWindowError when no live window has this id.
  virtual WindowController& controller(int windowId) = 0;
  virtual bool exists(int windowId) const = 0;

  // Runs the target's method handler and answers its reply. Throws MultiWindowError when the
  // target is gone or has no handler.
  virtual QCoro::Task<QJsonValue> invokeMethod(int fromWindowId, int targetWindowId, QString method,
                                               QJsonValue arguments) = 0;
  // The one handler of incoming calls of a window; an empty function removes it.
  virtual void setMethodHandler(int windowId, WindowMethodHandler handler) = 0;

  // Listens to one window's events until the returned id is removed.
  virtual int addEventListener(int windowId, WindowEventListener listener) = 0;
  virtual void removeEventListener(int listenerId) = 0;
  // Drops every listener of the window's events: a window going down reports nothing more.
  virtual void muteWindowEvents(int windowId) { (void)windowId; }
};

}  // namespace marovane::ui
