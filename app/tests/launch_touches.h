#pragma once

#include <QStringList>
#include <functional>

class QObject;

// Plays touch scripts on the image of the first session page (remote desktop or camera) once its
// first frame is drawn, as a touch screen's fingers through Qt's window-system queue, steps 16 ms
// apart. Positions are fractions of the image. Each step prints "touch: STEP done"; a second
// after the last one `done` runs (with exit code 1 when no page showed a frame or a step is not
// understood).
//   tap X Y, double-tap X Y, long-press X Y (held 700 ms), drag X1 Y1 X2 Y2, two-finger-tap X Y,
//   pinch X Y FACTOR, three-finger-drag X Y DY (DY in logical pixels)
void playLaunchTouches(QObject* app, QStringList scripts, std::function<void(int exitCode)> done);
