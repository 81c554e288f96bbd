#pragma once

#include <optional>
#include <qcoro/qcorotask.h>

#include "common/widgets/login/login_services.h"

namespace marovane::ui {

class WindowContext;

// Logs a user in to the account server: the user name and password form with the external
// providers the server offers below it. True when logged in (with a password, a code or a
// provider), false when the user cancelled, none when the dialog was closed otherwise or could
// not be shown. One at a time per window: a call while it is open gets the same result. After a
// result the address books and groups are pulled again.
QCoro::Task<std::optional<bool>> loginDialog(WindowContext& context);
// The same on given services (what loginDialog uses of the window).
QCoro::Task<std::optional<bool>> openLoginDialog(LoginServices services);

}  // namespace marovane::ui
