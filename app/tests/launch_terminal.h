#pragma once

#include <QString>
#include <functional>

class QObject;

// Waits until the terminal of the first shown sub-window has opened (at most 15 s), then types the
// text as key presses into that window's focused widget ("\r", "\n", "\t" and "\e" stand for
// Return, Line Feed, Tab and Escape) and calls `done` with 0, or with 1 when no terminal opened.
void typeIntoFirstTerminal(QObject* app, const QString& text, std::function<void(int exitCode)> done);
// Prints every non-empty screen row of each shown terminal as "terminal: ROW".
void printTerminalRows(QObject* app);
// The text with its escapes replaced.
QString unescapeTypedText(const QString& text);
