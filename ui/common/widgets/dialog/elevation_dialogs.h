#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marovane::ui {

class PeerInfo;
class SessionDialogHost;

// The dialogs with which a session asks the remote computer for administrator rights, answers the
// remote side's notices about blocked input and user sessions, and confirms actions that change
// the remote side. Each returns once its dialog is shown.

// Asks the remote user, or sends an administrator's name and password, then waits for the answer.
void showRequestElevationDialog(std::shared_ptr<SessionDialogHost> session);
void showWaitUacDialog(std::shared_ptr<SessionDialogHost> session, const QString& type);
void showElevationError(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                        const QString& text);
// The remote side blocks this session's input (a system prompt or an elevated window in front);
// nothing is shown while an elevation is being asked for or awaited.
void showOnBlockDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                       const QString& text);
// Lets the user pick one of the remote computer's user sessions (`sessions`: the JSON text of a
// list of {"sid", "name"}); nothing is shown for an empty or undecodable list.
void showWindowsSessionsDialog(const QString& title, const QString& text, std::shared_ptr<SessionDialogHost> session,
                               const QString& sessions);
// The remote computer's account password that the session types for the user; with `login` it is
// typed right away. `onClosed` runs once the dialog has closed, by OK or Cancel.
QCoro::Task<void> showSetOSPassword(std::shared_ptr<SessionDialogHost> session, bool login,
                                    std::optional<QString> initialPassword, std::function<void()> onClosed);
void showConfirmSwitchSidesDialog(std::shared_ptr<SessionDialogHost> session, const QString& peerId);
void showRestartRemoteDevice(const PeerInfo& pi, const QString& peerId, std::shared_ptr<SessionDialogHost> session);

// The blocked-input notice: the translated text, one line break for a system prompt ("uac" in the
// type) and an empty line otherwise, then the translated advice to ask for elevation.
QString blockedInputText(const QString& type, const QString& translatedText, const QString& translatedTip);
// Whether the elevation error offers "Retry": not when the remote side refuses outright.
bool elevationErrorOffersRetry(const QString& text);

struct WindowsSession {
  QString sid;
  QString name;
};
// The user sessions of the JSON text; an undecodable text is logged and reads as none.
std::vector<WindowsSession> decodeWindowsSessions(const QString& sessions);

// "Are you sure you want to restart \nuser@host(ID) ?" with the question translated.
QString restartQuestion(const QString& translatedQuestion, const QString& username, const QString& hostname,
                        const QString& peerId);

}  // namespace marovane::ui
