#include "trusted_devices/credential_changes.h"

#include "config/config.h"
#include "log/log.h"
#include "ipc/channel/dispatcher/password_checks.h"
#include "trusted_devices/revocation.h"

namespace marovane::trusted_devices {

using vqx::config::Config;

vqx::Result<bool, std::string> set_permanent_password_with_grants(const std::string& password,
                                                                  bool password_change_expected) {
  using Outcome = vqx::Result<bool, std::string>;
  if (password_change_expected) {
    if (auto error = check_settings_before_scope_change()) return Outcome::failure(*error);
  }
  if (!ipc::check_permanent_password(password)) return Outcome::success(Config::set_permanent_password(password));
  bool changed = false;
  if (auto error = apply_with_revocation([&] { changed = Config::set_permanent_password(password); })) {
    return Outcome::failure(*error);
  }
  return Outcome::success(changed);
}

std::optional<std::string> set_salt_with_grants(const std::string& salt, bool salt_change_expected) {
  if (salt_change_expected) {
    if (auto error = check_settings_before_scope_change()) return error;
  }
  if (salt == Config::get_password_storage_and_salt().salt) {
    Config::set_salt(salt);
    return std::nullopt;
  }
  // A salt that a hashed password refuses is an error of the request, and no grant goes for it.
  return apply_with_revocation([&] { Config::set_salt(salt); },
                               [&]() -> std::optional<std::string> {
                                 auto refused = Config::salt_change_refusal(salt);
                                 if (refused) VQX_ERROR(vqx::log::get("libmarovane::trusted_devices"), "{}", *refused);
                                 return refused;
                               });
}

}  // namespace marovane::trusted_devices
