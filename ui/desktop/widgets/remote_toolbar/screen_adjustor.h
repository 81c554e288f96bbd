#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/remote_toolbar/window_screen.h"

class QWidget;

namespace marovane::ui {

class FFI;

// Fits the window to the remote display shown at its original size: works out the frame that
// shows it pixel for pixel on the window's screen, offers "Adjust Window" when there is one, and
// moves and resizes the window to it.
class ScreenAdjustor {
 public:
  // `defaultView`: the view measured when a caller names none (the session's page).
  ScreenAdjustor(std::weak_ptr<FFI> session, std::function<void()> exitFullscreen, QPointer<QWidget> defaultView,
                 WindowScreenSource screenSource);

  // The "Adjust Window" entry and a divider, or nothing when the window cannot be adjusted.
  QCoro::Task<MenuEntries> adjustWindow(QPointer<QWidget> view);
  QCoro::Task<bool> isWindowCanBeAdjusted(QPointer<QWidget> view = {});
  QCoro::Task<void> doAdjustWindow(QPointer<QWidget> view = {});

  QCoro::Task<void> updateScreen();
  const std::optional<WindowScreen>& currentScreen() const { return screen_; }
  std::optional<bool> isWindowMaximized() const;
  bool isFullscreen() const;

  // The window frame that fits the remote display around a view of `viewSize`; none when it would
  // not fit the screen, be too small, or the window's frame is unknown.
  QCoro::Task<std::optional<QRectF>> getAdjustedWindowFrame(QSizeF viewSize, bool forMenu = false);
  QCoro::Task<std::optional<QRectF>> getEffectiveScreenFrame(bool forMenu, WindowScreen screen);

 private:
  QPointer<QWidget> viewOf(QPointer<QWidget> view) const;

  std::weak_ptr<FFI> session_;
  std::function<void()> exitFullscreen_;
  QPointer<QWidget> defaultView_;
  WindowScreenSource screenSource_;
  std::optional<WindowScreen> screen_;
  // Gone with the adjustor: steps that resume later check it.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace marovane::ui
