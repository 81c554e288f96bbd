#include "trusted_devices/policy.h"

#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "log/log.h"

namespace marovane::trusted_devices {
namespace {

constexpr std::uint32_t kDefaultExpirationDays = 90;

bool differs(const OptionMap& a, const OptionMap& b, const std::string& key) {
  const auto in_a = a.find(key);
  const auto in_b = b.find(key);
  if ((in_a == a.end()) != (in_b == b.end())) return true;
  return in_a != a.end() && in_a->second != in_b->second;
}

}  // namespace

bool trusted_device_auth_options_changed(const OptionMap& current, const OptionMap& proposed) {
  return differs(current, proposed, kTwoFactorOption) || differs(current, proposed, kEnableTrustedDevicesOption);
}

std::uint32_t trusted_device_expiration_days(const OptionMap& options) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 5> kPeriods{
      {{"0", 0}, {"1", 1}, {"7", 7}, {"30", 30}, {"90", 90}}};
  const auto found = options.find(kExpirationDaysOption);
  if (found == options.end() || found->second.empty()) return kDefaultExpirationDays;
  for (const auto& [text, days] : kPeriods) {
    if (found->second == text) return days;
  }
  if (const auto decision = invalid_expiration_period_throttle().should_log(); decision.permitted) {
    // The value itself is not logged: only the fact that it was refused matters.
    VQX_WARN(vqx::log::get("libmarovane::trusted_devices::policy"), "{}",
             vqx::config::with_count_suffix("Invalid trusted-device expiration period; using the default of " +
                                                std::to_string(kDefaultExpirationDays) + " days",
                                            decision.count));
  }
  return kDefaultExpirationDays;
}

vqx::config::LogThrottle& invalid_expiration_period_throttle() {
  static vqx::config::LogThrottle throttle{std::chrono::seconds(30)};
  return throttle;
}

}  // namespace marovane::trusted_devices
