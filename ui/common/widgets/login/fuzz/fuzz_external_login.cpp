// Reads arbitrary text as the core's state of an external login (main_account_auth_result), as
// a provider's control reads it while it polls, and the login reply it carries once the user is
// signed in, as the login dialog reads that. Nothing may throw or crash.
#include <cstddef>
#include <cstdint>

#include <QString>
#include <QUrl>

#include "common/widgets/login/oidc_auth_state.h"
#include "models/user_model/account_records.h"

using namespace marovane::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto state = OidcAuthState::fromText(text);
  if (!state) return 0;
  // The address is opened only when it is a valid http or https one.
  const QUrl address(state->url);
  (void)(address.isValid() && address.scheme().toLower() == QLatin1String("https"));
  if (state->authBody) {
    if (const RecordResult<LoginResponse> login = LoginResponse::fromJson(*state->authBody); login && login->user) {
      (void)login->user->toJson();
    }
  }
  return 0;
}
