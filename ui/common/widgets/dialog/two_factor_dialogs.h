#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;

// The QR code's side, in pixels.
inline constexpr int kTwoFactorQrSize = 160;

// The secret an enrolment URI carries: its first "secret=" parameter's value; "" without one.
QString secretOfEnrolmentUri(const QString& uri);

// Turns two-factor login off when it is set up (after the caller's confirmation), else shows the
// set-up dialog: the QR code of a new secret, the secret itself, and a six-digit code that the
// core checks. `onChanged` runs after the setting was stored or cleared; a failure is a toast.
QCoro::Task<void> change2fa(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock,
                            std::function<void()> onChanged);

// The same for the bot that sends the codes: cleared when set up, else a dialog for its token.
QCoro::Task<void> changeBot(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock,
                            std::function<void()> onChanged);

}  // namespace marovane::ui
