#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

namespace marovane::ui {

class SessionDialogHost;

// The prompts with which an outgoing session answers the remote side's login questions. Each
// dismisses the session's other dialogs and returns once it is shown; the remote side's answer
// comes later as another message box or as the start of the session.

// The connection password.
QCoro::Task<void> enterPasswordDialog(std::shared_ptr<SessionDialogHost> session);
// An account of the remote computer (to open a terminal as its administrator); with
// `waitForAccept` OK is followed by the notice that waits for the remote user.
QCoro::Task<void> enterUserLoginDialog(std::shared_ptr<SessionDialogHost> session, bool waitForAccept);
// An account of the remote computer and the connection password.
QCoro::Task<void> enterUserLoginAndPasswordDialog(std::shared_ptr<SessionDialogHost> session);
// The six-digit code of the remote side's second factor.
void enter2FaDialog(std::shared_ptr<SessionDialogHost> session);
// The remote side refused the password: Retry asks again, Cancel closes the tab.
void wrongPasswordDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                         const QString& text);
// Waits for the remote user to accept; its Cancel closes the tab.
void showWaitAcceptDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                          const QString& text);

// What OK of the login prompt makes of its fields (none: the prompt has no such field): the
// texts trimmed, and whether anything is sent.
struct ConnectLoginFields {
  std::optional<QString> osUsername;
  std::optional<QString> osPassword;
  std::optional<QString> password;
};
struct ConnectLoginSubmit {
  enum class Outcome {
    send,
    emptyUsername,  // shown under the user name; nothing is sent
    emptyPassword,  // nothing happens until a password is typed
  };
  Outcome outcome = Outcome::send;
  QString osUsername;
  QString osPassword;
  QString password;
};
ConnectLoginSubmit checkConnectLogin(const ConnectLoginFields& fields);

}  // namespace marovane::ui
