#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// The snapshot tool's --frame, --move and --close steps: a window's place as the X server and the
// window manager show it, and a move and a close asked of the window manager, as a user's drag of
// the title bar and click on its close button ask them. What the toolkit believes of a window's place (its own idea of the
// frame's margins) is what these steps check, so they read and ask the X server directly.
namespace window_frame_steps {

using Print = std::function<void(const QString& line)>;

// A window's place on the screen: its content (the X window the app draws in) and the frame the
// window manager draws around it, both in screen pixels.
struct ScreenPlace {
  QRect client;
  QRect frame;
};

// "frame: NAME LEFT TOP WIDTH HEIGHT client LEFT TOP WIDTH HEIGHT"
QString describe(const QString& name, const ScreenPlace& place);

// The window's place as the X server has it; none without an X server or a native window.
std::optional<ScreenPlace> screenPlace(QWidget* window);

// Waits for the window named `name` ("main": the window the launch opened; "remote": the first
// remote-desktop or camera window, once its first frame is drawn) and for its place to stay the
// same for a moment (the window manager has framed and placed it), then prints its line and
// calls done(0); prints "error: ..." and calls done(1) when there is no such window.
void printFrame(QObject* app, QWidget* mainWindow, const QString& name, Print print, std::function<void(int)> done);

// Asks the window manager to close the window named `name` ("main" or "remote", shown) as its
// close button does (_NET_CLOSE_WINDOW); without a window manager the window gets the
// WM_DELETE_WINDOW message itself. False (and a printed error) when there is no such window.
bool closeThroughWindowSystem(QObject* app, QWidget* mainWindow, const QString& name, const Print& print);

// Asks the window manager to move the window named `name` so that its frame's top-left corner is
// at `frameTopLeft`, as the end of a drag of its title bar puts it there (_NET_MOVERESIZE_WINDOW);
// without a window manager the window itself moves there. False (and a printed error) when there
// is no such window.
bool moveThroughWindowSystem(QObject* app, QWidget* mainWindow, const QString& name, QPoint frameTopLeft,
                             const Print& print);

// "X,Y" as a point; none when it is not two integers.
std::optional<QPoint> parsePoint(const QString& text);

}  // namespace window_frame_steps
