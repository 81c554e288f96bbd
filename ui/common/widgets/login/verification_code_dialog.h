#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/widgets/login/login_services.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

// Asks for the code that completes a login: an e-mail code (with the account's address shown
// when the reply named a user) or an authenticator's code, and sends it with the secret of the
// server's check. True once logged in (the token is stored), none when cancelled.
QCoro::Task<std::optional<bool>> verificationCodeDialog(LoginServices services, std::optional<UserPayload> user,
                                                        std::optional<QString> secret, bool isEmailCode);

}  // namespace marovane::ui
