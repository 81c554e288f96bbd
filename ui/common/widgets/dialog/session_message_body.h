#pragma once

#include <QString>

class QWidget;

namespace marovane::ui {

class SessionDialogHost;

// The body of a message from the session's peer in the session's dialogs: its icon, title and
// text as a message box shows them, with the links it holds opened through the session's window.
QWidget* sessionMessageBody(SessionDialogHost& session, const QString& type, const QString& title, const QString& text);

}  // namespace marovane::ui
