#pragma once

#include <QString>
#include <functional>

class QObject;

// The snapshot tool's file-transfer steps. Waits (at most 10 s) until both panes of the first
// file-transfer page show a listing; with a name to send, presses that entry's row in this
// computer's pane and the Send button and waits (at most 60 s) until every job row has ended.
// Then prints "pane local: PATH", "pane remote: PATH", one "row local: NAME | MODIFIED | SIZE"
// (or "row remote:") per shown row and "job: NAME | STATUS" per job row, and calls `done` with 0,
// or 1 when a wait ran out or the name is not listed.
void runFilePanesStep(QObject* app, QString send, std::function<void(const QString& line)> print,
                      std::function<void(int exitCode)> done);
