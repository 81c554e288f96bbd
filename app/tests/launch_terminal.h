#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// The terminal windows, reached by the snapshot tool's steps.

// Calls `then` with the window of the first shown sub-window's terminal once that terminal has
// opened, or with null after 15 s.
void whenTerminalOpened(QObject* app, std::function<void(QWidget* window)> then);
// Every non-empty screen row of each shown terminal as "terminal: ROW".
QStringList terminalRows(QObject* app);
// The text with "\r", "\n", "\t" and "\e" (and "\\") made the characters they stand for.
QString unescapeTypedText(const QString& text);
