#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class DesktopTabController;
class WindowContext;

// Asked before a sub-window closes; false keeps the window, true or nothing lets it close.
using WindowCloseButtonHandler = std::function<QCoro::Task<std::optional<bool>>()>;

struct WindowFrameOptions {
  // Whether a double tap on the bar toggles maximise.
  bool showMaximize = true;
  WindowCloseButtonHandler onWindowCloseButton{};
};

// A desktop window's dealings with the windowing system, owned by its tab bar: it follows the
// window's events into StateGlobal, saves the frame when it changes, carries out the bar's drag
// and double tap, and decides what the close button does. Windows refuse closing, so the close
// button only reports `WindowEvent::close`; a closed window is hidden, never destroyed here.
//
// Main, connection-manager and install windows are window 0 of their process; every other
// window is the sub-window of this window's id.
class WindowFrameHandler : public QObject {
  Q_OBJECT
 public:
  WindowFrameHandler(DesktopTabController& tabs, WindowContext& context, WindowFrameOptions options,
                     QObject* parent = nullptr);
  ~WindowFrameHandler() override;

  bool isMainWindow() const;
  // 0 for main windows, this sub-window's id otherwise; none when a sub-window has no id.
  std::optional<int> windowId() const;

  void onWindowEvent(WindowEvent event);
  QCoro::Task<void> onWindowClose();
  QCoro::Task<void> saveFrame(bool flush = false);
  void setMaximized(bool maximized);
  // Answers the new maximised state.
  QCoro::Task<bool> toggleMaximize();
  // The bar's drag: a system move of the window, after which the system may not move it again.
  void startDragging();
  void setMovable();
  // A tap on the bar: two taps within the system's double-click interval toggle maximise.
  QCoro::Task<void> onBarTap();

  // Polls made while waiting for the window to leave full screen before a close.
  int closePollTicks() const { return closeTicks_; }

 Q_SIGNALS:
  // The bar's look depends on the window's maximised state.
  void rebuildRequested();

 private:
  QCoro::Task<void> notMainWindowClose(int id);
  // Polls every 30 ms until the window left full screen (at most 30 polls), then waits 700 ms.
  // False when the handler went away meanwhile.
  QCoro::Task<bool> waitForFullscreenLeft(int id);
  void checkMaximizedAtStart();
  WindowController* window() const;
  int doubleClickIntervalMs() const;

  DesktopTabController& tabs_;
  WindowContext& context_;
  WindowFrameOptions options_;
  int listenerId_ = -1;
  int closeTicks_ = 0;
  std::int64_t lastTapMs_ = 0;
};

}  // namespace marovane::ui
