#pragma once

#include <QString>
#include <functional>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// The session dialogs the toolbar entries open (restart, switch sides, elevation, OS password,
// audit note, trackpad speed, log-in) come in through the session dialog seam under these types;
// the event carries the entry's arguments. Without an installed dialog the entry only logs, and
// `onClosed` runs at once.
namespace toolbar_dialog {
inline constexpr char kRestartRemoteDevice[] = "toolbar-restart-remote-device";
inline constexpr char kConfirmSwitchSides[] = "toolbar-confirm-switch-sides";
inline constexpr char kRequestElevation[] = "toolbar-request-elevation";
inline constexpr char kSetOsPassword[] = "toolbar-set-os-password";
inline constexpr char kAuditNote[] = "toolbar-audit-note";
inline constexpr char kTrackpadSpeed[] = "toolbar-trackpad-speed";
inline constexpr char kLogin[] = "toolbar-login";
}  // namespace toolbar_dialog

// Opens the dialog of `type` for the session; `onClosed` runs when it closes (the dialog calls
// the "on_closed" hook the event carries through `toolbarDialogClosed`).
void openToolbarDialog(FFI& ffi, const QString& type, SessionEvent args = SessionEvent::object(),
                       std::function<void()> onClosed = {});
// The dialog of `type` for this session closed.
void toolbarDialogClosed(FFI& ffi, const QString& type);

}  // namespace marovane::ui

namespace marovane::ui {

// A short notice over the session's page; `text` is translated here.
void showToolbarToast(FFI& ffi, const QString& text);

}  // namespace marovane::ui
