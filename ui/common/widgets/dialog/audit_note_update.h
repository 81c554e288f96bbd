#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// How long the end-of-connection note waits for the account server before the dialog goes on.
inline constexpr std::chrono::seconds kAuditNoteUpdateLimit{6};

// Attaches the note to the audited connection `guid` on the account server: a PUT of
// {"guid", "note"} to its "/api/audit" with the account's headers. The outcome is only logged,
// with the GUID, the note's length and the status: the note and the server's answer are the
// user's own words and never reach a log line. Holds nothing of a session or a dialog, so it
// runs to its end whatever closes meanwhile.
QCoro::Task<void> updateAuditNoteByGuid(bridge::MarovaneImpl& bridge, UiClock clock, QString guid, QString note);

// The same, waited for at most kAuditNoteUpdateLimit on the window's clock; past it the update
// runs on unwatched.
QCoro::Task<void> updateAuditNoteWithinLimit(bridge::MarovaneImpl& bridge, UiClock clock, QString guid, QString note);

}  // namespace marovane::ui
