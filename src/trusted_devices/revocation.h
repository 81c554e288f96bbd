#pragma once

#include <functional>
#include <optional>
#include <string>

// A change of the settings that make up the grants' authentication scope ("2fa",
// "enable-trusted-devices", the permanent password, the salt) revokes every stored grant and
// binds the empty set to the new scope.
namespace marovane::trusted_devices {

// Before a change that the caller expects to touch the scope: with grants stored, the settings
// must read back in sync, else the change is refused with that error. Takes the storage lock
// only for the grants check.
std::optional<std::string> check_settings_before_scope_change();

// Under the storage lock: a change that `refusal` refuses (its reason given) is answered with
// that reason and touches nothing. Otherwise, with no grants stored only `apply` runs; with
// grants the grants are revoked (empty, fresh generation, no scope) and saved, `apply` runs, and
// the empty set is bound to the scope of the settings now in force and saved again. A failure
// before `apply` leaves the setting unapplied; one after it leaves an empty store without a scope.
std::optional<std::string> apply_with_revocation(const std::function<void()>& apply,
                                                 const std::function<std::optional<std::string>()>& refusal = {});

}  // namespace marovane::trusted_devices
