#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

class FFI;

// Asks once per session before keystrokes go to a Wayland peer. OK runs `continuation`; when it
// succeeds the session is not asked again (and with "remember" no session to the peer is).
// Returns at once; the dialog lives in the session's dialog manager.
void showWaylandKeyboardInputWarningDialog(const QString& sessionId, const std::shared_ptr<FFI>& ffi,
                                           const QString& peerId, std::function<QCoro::Task<void>()> continuation);

// Opens the public page that explains keyboard input to Wayland peers; false when it could not.
bool openWaylandKeyboardIssueUrl();

}  // namespace marovane::ui
