#include <algorithm>
#include <limits>
#include <vector>

#include "config/stored_secret.h"
#include "password_security/encrypt_secret.h"
#include "trusted_devices/storage/grant_store.h"

namespace marovane::trusted_devices {
namespace {

// A legacy device without an expiry was trusted for 90 days from its time.
constexpr std::int64_t kLegacyLifetime = 90 * kMillisPerDay;

std::int64_t default_expiry(std::int64_t time) {
  std::int64_t expiry = 0;
  if (__builtin_add_overflow(time, kLegacyLifetime, &expiry)) return std::numeric_limits<std::int64_t>::max();
  return expiry;
}

}  // namespace

std::optional<std::string> migrate_legacy_devices(Grants& grants, const std::string& legacy_text, std::int64_t now) {
  const auto opened = vqx::config::decrypt_or_original(legacy_text, vqx::password_security::kStoredSecretVersion);
  if (!opened.decrypted) return std::string("Could not decrypt legacy trusted devices");
  auto devices = legacy_devices_from_json(opened.value);
  if (!devices) return std::string("Invalid legacy trusted devices");

  // Devices already present, by record id, and those appended below.
  std::vector<Bytes32> present;
  for (const Record& record : grants.records) present.push_back(record.record_id());

  for (const LegacyDevice& device : *devices) {
    const auto verifier = legacy_verifier(device);
    if (!verifier) continue;
    Record record;
    record.verifier = *verifier;
    record.info = device.info;
    record.info.expires_at = device.info.expires_at.value_or(default_expiry(device.info.time));
    record.legacy = true;
    if (!record.is_valid_at(now)) continue;
    const Bytes32 id = record.record_id();
    if (std::find(present.begin(), present.end(), id) != present.end()) continue;
    present.push_back(id);
    grants.records.push_back(std::move(record));
  }
  return std::nullopt;
}

}  // namespace marovane::trusted_devices
