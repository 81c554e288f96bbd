#pragma once

#include <QString>
#include <functional>

class QImage;
class QObject;
class QWidget;

// The snapshot tool's --front step: a window brought forward through the window system, as a
// user brings it back, and its area read back from the SCREEN, where a window that never
// repainted shows black or the pixels of the window that covered it. A widget's own grab()
// renders offscreen and would show a painted window either way.
namespace front_window {

using Print = std::function<void(const QString& line)>;

// How the window's area on the screen compares, as shares of its pixels: black ones, ones as they
// were just before it came forward (the window that covered it), and ones as the window draws
// itself now.
struct ScreenLook {
  double black = 0;
  double asBefore = 0;
  double asDrawn = 0;
};

// Compares the screen's pixels with the ones before and with the window's own drawing (images
// of one size; a pixel matches within a small difference per colour).
ScreenLook compare(const QImage& screen, const QImage& before, const QImage& drawn);
// Whether the screen shows the window as it draws itself.
bool painted(const ScreenLook& look);
// "black 97%, as before it came forward 1%, as it draws itself 2%"
QString describe(const ScreenLook& look);

// Asks the window system to raise and activate the window from a connection of its own, as a
// task bar's click does: through the window manager when one runs (its _NET_ACTIVE_WINDOW
// request), else by raising it and giving it the input focus. False without an X server.
bool raiseNatively(QWidget* window);

// Brings the window named `name` ("main", or "remote": the first remote-desktop or camera
// window, once its first frame is drawn) forward, waits at most `limitMs` for the screen to show
// it as it draws itself, saves that screen area as DIR/front_NAME.png and prints "front: NAME
// painted" (done(0)), or prints "error: NAME window not painted (LOOK)" (done(1)). `mainWindow`
// is the main window, or null when there is none.
void bringForward(QObject* app, QWidget* mainWindow, const QString& name, const QString& dir, int limitMs, Print print,
                  std::function<void(int exitCode)> done);

}  // namespace front_window
