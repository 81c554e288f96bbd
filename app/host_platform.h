#pragma once

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace marovane::app {

// The system calls behind the host channel. The Qt implementation uses Qt's cursor, screens
// and windows; tests use a fake.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;
  // The cursor in global coordinates (origin top left); none when no screen exists.
  virtual std::optional<QPointF> cursorPosition() = 0;
  virtual void moveCursorTo(QPointF position) = 0;
  // 0 on success, else the system's error code.
  virtual int associateMouseAndCursor(bool associate) = 0;
  // Calls `onDelta` with each mouse movement (points) until removed; false when it could not
  // be installed.
  virtual bool installMouseMonitor(std::function<void(double dx, double dy)> onDelta) = 0;
  virtual void removeMouseMonitor() = 0;
  // Runs once after the delay on the main thread.
  virtual void later(int milliseconds, std::function<void()> step) = 0;
  virtual void setAppearance(QWidget* window, bool dark) = 0;
  virtual void terminate() = 0;
  // 1 authorised, 0 not asked yet, -1 denied or restricted.
  virtual int audioAuthorisation() = 0;
  // Completes with the user's answer on the main thread.
  virtual QCoro::Task<bool> requestAudio() = 0;
  virtual bool onMainThread() = 0;
};

}  // namespace marovane::app
