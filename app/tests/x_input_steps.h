#pragma once

#include <QString>
#include <functional>

class QObject;

// The snapshot tool's --x-input step: real mouse and keyboard input made through the X server's
// test extension, so the server delivers it as it delivers a user's: to the window under the
// pointer, to the one that holds the pointer while a button is down, to the one with the focus.
// It plays once the first session page (remote desktop or camera) has drawn its first frame,
// one step each 100 ms; steps are separated by ";" and positions are fractions of the image:
//   move X Y, press BUTTON, release BUTTON (left, middle, right, back or forward),
//   move-out (to a corner of the screen outside every window of the app),
//   key-down KEY, key-up KEY (an X keysym name, such as a or Shift_L),
//   key-up-sent KEY (a lone release sent to the focused window, the key staying down: what Qt
//   makes of a repeat whose press reaches it late),
//   repeats N (waits until a key held down has repeated N more times on the page, as the server
//   repeats a held key; at most 10 s)
// When it has played, `print` gets "x-input: SCRIPT done" and, half a second later, `done` runs
// with 0; with 1 when no page showed a frame within 15 s, no X server with the test extension
// is there, or the script is not understood (`print` gets why).
void playXInput(QObject* app, const QString& script, std::function<void(const QString& line)> print,
                std::function<void(int exitCode)> done);
