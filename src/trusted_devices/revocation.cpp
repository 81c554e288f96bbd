#include "trusted_devices/revocation.h"

#include "trusted_devices/grants.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/grants_presence.h"
#include "trusted_devices/storage/storage_lock.h"

namespace marovane::trusted_devices {

std::optional<std::string> check_settings_before_scope_change() {
  bool stored = false;
  {
    auto guard = lock_trusted_device_storage();
    if (!guard) return guard.error();
    const auto present = trusted_device_grants_stored();
    if (!present) return present.error();
    stored = *present;
  }
  if (!stored) return std::nullopt;
  // Read without the lock: only whether memory and files agree matters here.
  if (const auto settings = read_trusted_device_auth_settings(); !settings) return settings.error();
  return std::nullopt;
}

std::optional<std::string> apply_with_revocation(const std::function<void()>& apply,
                                                 const std::function<std::optional<std::string>()>& refusal) {
  auto guard = lock_trusted_device_storage();
  if (!guard) return guard.error();
  // Judged under the lock that every credential change takes, so nothing changes it meanwhile.
  if (refusal) {
    if (auto refused = refusal()) return refused;
  }
  const auto present = trusted_device_grants_stored();
  if (!present) return present.error();
  if (!*present) {
    apply();
    return std::nullopt;
  }
  // Revoked before the setting changes, so no moment has old grants under the new settings.
  Grants grants;
  if (auto error = grants.reset(std::nullopt)) return error;
  if (auto error = grants.save()) return error;
  apply();
  const auto settings = read_trusted_device_auth_settings();
  if (!settings) return settings.error();
  if (auto error = grants.reset(settings->scope)) return error;
  return grants.save();
}

}  // namespace marovane::trusted_devices
