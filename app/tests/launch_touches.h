#pragma once

#include <QPointF>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The first shown session page (remote desktop or camera) that has drawn its first frame; null
// when none has.
QWidget* firstSessionPageWithFrame(QObject* app);
// The window of that page; null when there is none.
QWidget* firstSessionWindowWithFrame(QObject* app);
// Runs `then` with the widget `find` gives once it gives one, looking every 100 ms, or with null
// when it gave none within 15 s (the time a session's first frame may take).
void whenFound(QObject* app, std::function<QWidget*()> find, std::function<void(QWidget* widget)> then);
// Runs `then` with that page once there is one, or with null when none came within 15 s.
void whenSessionPageShowsFrame(QObject* app, std::function<void(QWidget* page)> then);
// Where a fraction of a session page's image lies on the page.
QPointF pointOnSessionImage(QWidget* page, double fx, double fy);

// Plays a touch script on the image of the first session page (remote desktop or camera) once its
// first frame is drawn, as a touch screen's fingers through Qt's window-system queue, 16 ms per
// step. Positions are fractions of the image. When it has played, `print` gets "touch: SCRIPT
// done" and, a second later, `done` runs with 0; with 1 when no page showed a frame within 15 s or
// the script is not understood (`print` gets why).
//   tap X Y, double-tap X Y, long-press X Y (held 700 ms), drag X1 Y1 X2 Y2, two-finger-tap X Y,
//   pinch X Y FACTOR, three-finger-drag X Y DY (DY in logical pixels)
void playTouchScript(QObject* app, const QString& script, std::function<void(const QString& line)> print,
                     std::function<void(int exitCode)> done);
