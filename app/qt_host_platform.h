#pragma once

#include <QObject>
#include <QPointF>

#include "host_platform.h"

namespace marovane::app {

class FullscreenWorkAreas;

// The host's system calls on Qt: the cursor, the screens and the application object. Mouse and
// cursor cannot be detached here, so association always succeeds and the monitor reports the
// movement between mouse events. Also records the work area of windows entering full screen.
class QtHostPlatform : public QObject, public HostPlatform {
  Q_OBJECT
 public:
  explicit QtHostPlatform(FullscreenWorkAreas& workAreas, QObject* parent = nullptr);
  ~QtHostPlatform() override;

  std::optional<QPointF> cursorPosition() override;
  void moveCursorTo(QPointF position) override;
  int associateMouseAndCursor(bool associate) override;
  bool installMouseMonitor(std::function<void(double dx, double dy)> onDelta) override;
  void removeMouseMonitor() override;
  void later(int milliseconds, std::function<void()> step) override;
  void setAppearance(QWidget* window, bool dark) override;
  void terminate() override;
  int audioAuthorisation() override;
  QCoro::Task<bool> requestAudio() override;
  bool onMainThread() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FullscreenWorkAreas& workAreas_;
  std::function<void(double, double)> onDelta_;
  std::optional<QPointF> lastMouse_;
};

}  // namespace marovane::app
