#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

namespace marovane::ui {

class DesktopTabController;
class SessionDialogHost;

// The note a user attaches to a connection that an audit server records, and the steps every
// session window takes before a session's tab closes.

// The note dialog of the toolbar: starts from the last note sent and sends the note as typed.
void showAuditDialog(std::shared_ptr<SessionDialogHost> session);

// Whether the note is asked for now: asking is on, the session has an audit server for its
// connections and an audit GUID, no note was sent yet, and, when `closing`, closing here ends the
// session itself.
bool allowAskForNoteAtEndOfConnection(SessionDialogHost* session, bool closing);

// The message box that accompanies a note asked for at the end of a connection; without one the
// dialog is the closing confirmation.
struct ConnEndMessage {
  QString type;
  QString title;
  QString text;
};
// Asks for the note when that is allowed; true when the user chose to stay (the closing is
// cancelled). A note sent with OK, Retry or "Connect via relay" reaches the account server even
// when the dialog, the tab or the session goes first.
QCoro::Task<bool> showConnEndAuditDialogCloseCanceled(std::shared_ptr<SessionDialogHost> session,
                                                      std::optional<ConnEndMessage> message = std::nullopt);

// Asks before the session's tab closes (the note when allowed, else "Are you sure to close the
// connection?"), then closes it unless the user stays.
QCoro::Task<void> clientClose(std::shared_ptr<SessionDialogHost> session);

// The note before the tab of `key` closes, for that tab's session; true when the user cancelled.
// A tab without a session page answers false (the tab closes without asking).
QCoro::Task<bool> desktopTryShowTabAuditDialogCloseCancelled(QString key, DesktopTabController& controller);

}  // namespace marovane::ui
