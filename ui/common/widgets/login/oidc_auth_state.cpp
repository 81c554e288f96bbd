#include "common/widgets/login/oidc_auth_state.h"

namespace marovane::ui {

namespace {

QString textOf(const AccountJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

std::optional<OidcAuthState> OidcAuthState::fromText(const QString& answer) {
  if (answer.isEmpty()) return std::nullopt;
  const AccountJson state = AccountJson::parse(answer.toStdString(), nullptr, false);
  if (!state.is_object()) return std::nullopt;
  OidcAuthState read;
  read.stateMessage = textOf(state, "state_msg");
  read.failedMessage = textOf(state, "failed_msg");
  read.url = textOf(state, "url");
  const auto launched = state.find("url_launched");
  read.urlLaunched = launched != state.end() && launched->is_boolean() && launched->get<bool>();
  const auto body = state.find("auth_body");
  if (body != state.end() && !body->is_null()) read.authBody = *body;
  return read;
}

}  // namespace marovane::ui
