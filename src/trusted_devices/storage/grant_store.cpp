#include "trusted_devices/storage/grant_store.h"

#include <chrono>
#include <span>

#include "base/base64.h"
#include "config/config2.h"
#include "config/key_pair.h"
#include "config/trusted_device_grants.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/random_source.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::trusted_devices {
namespace {

using Loaded = vqx::Result<Grants, std::string>;

constexpr std::string_view kVersion = vqx::password_security::kStoredSecretVersion;

// Why a stored text was unreadable. These never leave Grants::load: they only name the reason
// in the revocation warning.
constexpr const char* kInvalidEncrypted = "Invalid encrypted trusted-device grants";
constexpr const char* kCouldNotDecrypt = "Could not decrypt trusted-device grants";
constexpr const char* kInvalidGrants = "Invalid trusted-device grants";

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Loaded open_stored_grants(std::string_view stored) {
  if (stored.size() < 2 || !stored.starts_with(kVersion)) return Loaded::failure(kInvalidEncrypted);
  const auto sealed = vqx::decode_base64(stored.substr(kVersion.size()));
  if (!sealed) return Loaded::failure(kInvalidEncrypted);
  const auto plain = vqx::password_security::machine_crypt(*sealed, false, vqx::config::device_key_fallback());
  if (!plain) return Loaded::failure(kCouldNotDecrypt);
  auto grants = Grants::from_json(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
  // The reader's detail is not passed on: it may quote the plain grants.
  if (!grants) return Loaded::failure(kInvalidGrants);
  return grants;
}

// Grants that cannot be read are revoked, never repaired: whatever they held may have been
// tampered with, and a device that loses its grant only repeats two-factor authentication.
Loaded revoke(const std::string& reason) {
  if (const auto decision = revocation_warning_throttle().should_log(); decision.permitted) {
    VQX_WARN(vqx::log::get("libmarovane::trusted_devices::storage"), "{}",
             vqx::config::with_count_suffix("Revoking unreadable trusted-device grants: " + reason, decision.count));
  }
  if (auto error = vqx::config::store_trusted_device_grants(vqx::config::Config2{})) return Loaded::failure(*error);
  return Grants{};
}

}  // namespace

vqx::config::LogThrottle& revocation_warning_throttle() {
  static vqx::config::LogThrottle throttle{std::chrono::seconds(30)};
  return throttle;
}

std::optional<std::string> Grants::reset(const std::optional<Bytes32>& new_scope) {
  RandomSource& random = random_source();
  if (!random.start()) return std::string("Could not initialize secure random generation");
  Bytes32 fresh{};
  random.fill(fresh);
  records.clear();
  generation = fresh;
  scope = new_scope;
  return std::nullopt;
}

std::optional<std::string> Grants::save() const {
  const std::string text = to_json();
  const auto sealed = vqx::password_security::machine_crypt(bytes_of(text), true, vqx::config::device_key_fallback());
  if (!sealed) return std::string("Could not encrypt trusted-device grants");
  return vqx::config::store_trusted_device_grants(std::string(kVersion) + vqx::encode_base64(*sealed));
}

vqx::Result<Grants, std::string> Grants::load() {
  auto fields = vqx::config::load_trusted_device_grants();
  if (!fields) return Loaded::failure(fields.error());

  Grants grants;
  const bool stored = !fields->grants.empty();
  if (stored) {
    auto opened = open_stored_grants(fields->grants);
    if (!opened) return revoke(opened.error());
    grants = std::move(opened).value();
  }
  if (fields->legacy.empty()) return grants;

  auto settings = read_trusted_device_auth_settings();
  if (!settings) return Loaded::failure(settings.error());
  if (!stored) {
    if (auto error = grants.reset(settings->scope)) return Loaded::failure(*error);
  }
  // Grants bound to other settings are not worth extending: they are saved as they are, which
  // empties the older list, and the next change of settings revokes them.
  if (grants.scope && equal_in_constant_time(*grants.scope, settings->scope)) {
    const std::int64_t now = now_unix_millis();
    if (auto error = migrate_legacy_devices(grants, fields->legacy, now)) return Loaded::failure(*error);
    grants.apply_expiration_days(settings->expiration_days, now);
  }
  if (auto error = grants.save()) return Loaded::failure(*error);
  return grants;
}

}  // namespace marovane::trusted_devices
