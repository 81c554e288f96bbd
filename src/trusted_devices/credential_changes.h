#pragma once

#include <optional>
#include <string>

#include "base/result.h"

// The permanent password and the salt feed the grants' authentication scope: a change of either
// revokes every stored grant and binds the empty set to the new scope. Both run on a blocking
// thread; the caller's flag (computed before the task started) only decides whether the
// settings are checked first, the change itself is judged afresh.
namespace marovane::trusted_devices {

// Config::set_permanent_password's answer (whether the stored password changed), or the first
// error met.
vqx::Result<bool, std::string> set_permanent_password_with_grants(const std::string& password,
                                                                  bool password_change_expected);

std::optional<std::string> set_salt_with_grants(const std::string& salt, bool salt_change_expected);

}  // namespace marovane::trusted_devices
