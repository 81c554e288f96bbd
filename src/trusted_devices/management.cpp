#include "trusted_devices/management.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

#include "log/log.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/grants_presence.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::trusted_devices {
namespace {

using ipc::TrustedDeviceReply;
using Reply = vqx::Result<TrustedDeviceReply, std::string>;
namespace command = ipc::trusted_device;

Reply failed(std::string text) { return Reply::failure(std::move(text)); }
Reply done() { return Reply::success(TrustedDeviceReply(command::Done{})); }

bool listed(const std::vector<ipc::RecordId>& ids, const Bytes32& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Reply list() {
  auto guard = lock_trusted_device_storage();
  if (!guard) return failed(guard.error());
  const auto stored = trusted_device_grants_stored();
  if (!stored) return failed(stored.error());
  if (!*stored) return Reply::success(TrustedDeviceReply(command::Devices{device_list_text({})}));
  const auto settings = read_trusted_device_auth_settings();
  if (!settings) return failed(settings.error());
  const auto grants = load_scoped_grants(settings->scope);
  if (!grants) return failed(grants.error());
  const std::int64_t now = now_unix_millis();
  return Reply::success(TrustedDeviceReply(command::Devices{device_list_text(unique_valid_records(*grants, now))}));
}

Reply clear() {
  auto guard = lock_trusted_device_storage();
  if (!guard) return failed(guard.error());
  const auto stored = trusted_device_grants_stored();
  if (!stored) return failed(stored.error());
  if (!*stored) return done();
  std::optional<Bytes32> scope;
  if (const auto settings = read_trusted_device_auth_settings()) {
    scope = settings->scope;
  } else if (const auto decision = clear_without_scope_throttle().should_log(); decision.permitted) {
    // Revoking is what was asked for; only the binding to a scope waits for the next sync.
    VQX_WARN(vqx::log::get("libmarovane::trusted_devices"), "{}",
             vqx::config::with_count_suffix(
                 "Cannot read trusted-device authentication settings; revoking grants without an authentication "
                 "scope: " + settings.error(),
                 decision.count));
  }
  Grants grants;
  if (auto error = grants.reset(scope)) return failed(*error);
  if (auto error = grants.save()) return failed(*error);
  return done();
}

Reply remove(const std::vector<ipc::RecordId>& ids) {
  auto guard = lock_trusted_device_storage();
  if (!guard) return failed(guard.error());
  auto grants = Grants::load();
  if (!grants) return failed(grants.error());
  const auto removed = std::erase_if(grants->records, [&](const Record& record) { return listed(ids, record.record_id()); });
  if (removed > 0) {
    if (auto error = grants->save()) return failed(*error);
  }
  return done();
}

std::int64_t expiry_after(std::int64_t now, std::uint32_t days) {
  std::int64_t expiry = 0;
  if (__builtin_add_overflow(now, static_cast<std::int64_t>(days) * kMillisPerDay, &expiry)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return expiry;
}

Reply renew(const std::vector<ipc::RecordId>& ids) {
  // Refused before the lock: there is nothing to wait for.
  if (ids.empty()) return failed("Select at least one trusted device");
  auto guard = lock_trusted_device_storage();
  if (!guard) return failed(guard.error());
  const auto settings = read_trusted_device_auth_settings();
  if (!settings) return failed(settings.error());
  if (!settings->enabled || settings->two_factor.empty()) {
    return failed("Trusted devices require two-factor authentication to be enabled");
  }
  if (settings->expiration_days == 0) return failed("Trusted devices are configured to never expire");
  auto grants = load_scoped_grants(settings->scope);
  if (!grants) return failed(grants.error());
  const std::int64_t now = now_unix_millis();
  for (const auto& id : ids) {
    const bool known = std::any_of(grants->records.begin(), grants->records.end(), [&](const Record& record) {
      return record.record_id() == id && record.is_valid_at(now);
    });
    if (!known) return failed("Trusted device expired or was revoked; refresh the list");
  }
  const std::int64_t expiry = expiry_after(now, settings->expiration_days);
  for (auto& record : grants->records) {
    if (listed(ids, record.record_id())) record.info.expires_at = expiry;
  }
  if (auto error = grants->save()) return failed(*error);
  return done();
}

}  // namespace

vqx::config::LogThrottle& clear_without_scope_throttle() {
  static vqx::config::LogThrottle throttle{std::chrono::seconds(30)};
  return throttle;
}

vqx::Result<Grants, std::string> load_scoped_grants(const Bytes32& scope) {
  using Loaded = vqx::Result<Grants, std::string>;
  auto grants = Grants::load();
  if (!grants) return grants;
  const auto stored = trusted_device_grants_stored();
  if (!stored) return Loaded::failure(stored.error());
  if (!*stored) {
    if (auto error = grants->reset(scope)) return Loaded::failure(*error);
    if (auto error = grants->save()) return Loaded::failure(*error);
  } else if (!grants->scope || !equal_in_constant_time(*grants->scope, scope)) {
    return Loaded::failure(kGrantsOutOfSync);
  }
  if (grants->prune(now_unix_millis())) {
    if (auto error = grants->save()) return Loaded::failure(*error);
  }
  return grants;
}

std::vector<ValidRecord> unique_valid_records(const Grants& grants, std::int64_t now) {
  std::vector<ValidRecord> valid;
  std::set<Bytes32> seen;
  for (const auto& record : grants.records) {
    if (!record.is_valid_at(now)) continue;
    const Bytes32 id = record.record_id();
    if (seen.insert(id).second) valid.push_back({&record, id});
  }
  return valid;
}

vqx::Result<TrustedDeviceReply, std::string> run_trusted_device_job(const ipc::TrustedDeviceCommand& request) {
  switch (request.index()) {
    case 0:
      return list();
    case 1:
      return clear();
    case 2:
      return remove(std::get<command::Remove>(request).c);
    default:
      return renew(std::get<command::Renew>(request).c);
  }
}

}  // namespace marovane::trusted_devices
