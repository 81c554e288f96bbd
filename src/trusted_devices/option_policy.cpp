#include "trusted_devices/option_policy.h"

#include <chrono>

#include "config/config.h"
#include "log/log.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/grants.h"
#include "trusted_devices/policy.h"
#include "trusted_devices/revocation.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/grants_presence.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::trusted_devices {
namespace {

using vqx::config::Config;

void warn_grants_out_of_sync() {
  if (const auto decision = grants_out_of_sync_throttle().should_log(); decision.permitted) {
    VQX_WARN(vqx::log::get("libmarovane::trusted_devices::policy"), "{}",
             vqx::config::with_count_suffix(
                 "Trusted-device grants remain out of sync; applying options without changing those grants",
                 decision.count));
  }
}

// A new period with the authentication options unchanged: every stored grant is bounded by it
// before the options say so.
std::optional<std::string> apply_new_period(OptionMap options, std::uint32_t days) {
  auto guard = lock_trusted_device_storage();
  if (!guard) return guard.error();
  const auto present = trusted_device_grants_stored();
  if (!present) return present.error();
  if (*present) {
    const std::int64_t now = now_unix_millis();
    const auto settings = read_trusted_device_auth_settings();
    if (!settings) return settings.error();
    auto grants = Grants::load();
    if (!grants) return grants.error();
    if (!grants->scope || !equal_in_constant_time(*grants->scope, settings->scope)) {
      // Not this change's to repair: the next sync or revocation binds them again.
      warn_grants_out_of_sync();
    } else {
      grants->apply_expiration_days(days, now);
      if (auto error = grants->save()) return error;
    }
  }
  Config::set_options(std::move(options));
  return std::nullopt;
}

}  // namespace

vqx::config::LogThrottle& grants_out_of_sync_throttle() {
  static vqx::config::LogThrottle throttle{std::chrono::seconds(30)};
  return throttle;
}

std::optional<std::string> apply_trusted_device_policy(OptionMap options, bool auth_settings_changed) {
  if (auth_settings_changed) {
    if (auto error = check_settings_before_scope_change()) return error;
  }
  const OptionMap current = Config::get_options();
  const OptionMap proposed = effective_options_snapshot(options);
  if (trusted_device_auth_options_changed(current, proposed)) {
    return apply_with_revocation([&] { Config::set_options(options); });
  }
  const std::uint32_t days = trusted_device_expiration_days(proposed);
  if (trusted_device_expiration_days(current) == days) {
    Config::set_options(std::move(options));
    return std::nullopt;
  }
  return apply_new_period(std::move(options), days);
}

}  // namespace marovane::trusted_devices
