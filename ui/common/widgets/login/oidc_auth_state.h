#pragma once

#include <QString>
#include <optional>

#include "models/user_model/account_records.h"

namespace marovane::ui {

// The core's state of a running external login (main_account_auth_result), read from its JSON
// text. A text member that is absent or not a text reads as "".
struct OidcAuthState {
  QString stateMessage;   // "state_msg"
  QString failedMessage;  // "failed_msg"
  QString url;            // the provider's sign-in address
  bool urlLaunched = false;  // the core opened the address itself
  // The login reply once the provider has signed the user in ("auth_body" when not null).
  std::optional<AccountJson> authBody;

  // None for an empty text or one that is no JSON object.
  static std::optional<OidcAuthState> fromText(const QString& answer);
};

}  // namespace marovane::ui
