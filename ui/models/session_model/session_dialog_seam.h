#pragma once

#include <functional>
#include <map>

#include <QString>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// Where the session's login, elevation and end-of-connection dialogs come in. The settings
// dialogs install their handlers here once; until a handler is there a box of that type shows
// the plain session message box, and no note is asked at the end of a connection.
struct SessionDialogSeam {
  // The dialog of one "msgbox" type ("input-password", "wait-uac", ...), given the event.
  using TypeDialog = std::function<void(FFI& ffi, const SessionEvent& event, const bridge::SessionId& sessionId)>;
  std::map<QString, TypeDialog> byType;
  // Whether a note may be asked now that the connection ends (`closing` as named).
  std::function<bool(FFI& ffi, bool closing)> allowAskForNoteAtEndOfConnection;
  // The end-of-connection note dialog; true when the user chose to stay.
  std::function<QCoro::Task<bool>(FFI& ffi, QString type, QString title, QString text)> connEndAuditDialog;
};

SessionDialogSeam& sessionDialogSeam();

}  // namespace marovane::ui
