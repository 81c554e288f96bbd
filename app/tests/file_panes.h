#pragma once

#include <QString>
#include <functional>

class QObject;

// Waits (at most 10 s) until both panes of the first file-transfer page show a listing; with a
// name to send, presses that entry's row in this computer's pane and the Send button, and waits
// (at most 60 s) until every job row has ended. Then renders the screen and every shown window
// into <dir> and prints "pane local: PATH", "pane remote: PATH", one "row local: NAME | MODIFIED |
// SIZE" (or "row remote:") per shown row and "job: NAME | STATUS" per job row, and calls `done`
// with the exit code.
// Saves <dir>/launch_screen.png and launch_window_N.png of every shown window, printing
// "shown: TITLE" for each.
void saveScreenAndWindows(const QString& dir);

struct FilePanesRequest {
  QString dir;
  QString send;  // empty: nothing is sent
};
void showFilePanes(QObject* app, FilePanesRequest request, std::function<void(int exitCode)> done);
