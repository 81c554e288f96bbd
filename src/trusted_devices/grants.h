#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The trusted-device grant set: the devices that may connect without repeating two-factor
// authentication, each with the window in which its grant holds. Grants are made outside the
// daemon; here they are read, kept, migrated, pruned and revoked. Plain values without locks:
// every read-modify-write runs under the storage lock (storage/storage_lock.h).
namespace marovane::trusted_devices {

// Scopes, generations, verifiers, origins and record ids; in JSON an array of 32 numbers.
using Bytes32 = std::array<std::uint8_t, 32>;

// Grant times are signed milliseconds since the Unix epoch.
inline constexpr std::int64_t kMillisPerDay = 86'400'000;

struct DeviceInfo {
  std::int64_t time = 0;  // not valid before it; records are ordered by it
  // 0: never expires; another value: expired from that moment on; absent: not valid at all.
  std::optional<std::int64_t> expires_at;
  std::string id;
  std::string name;
  std::string platform;

  bool operator==(const DeviceInfo&) const = default;
};

struct Record {
  Bytes32 verifier{};
  DeviceInfo info;
  bool legacy = false;            // migrated from the older list; not counted against the record limit
  std::optional<Bytes32> origin;  // when present, the basis of the record id

  bool operator==(const Record&) const = default;

  // SHA-256 of the origin when there is one, else of the verifier.
  Bytes32 record_id() const;
  // now >= time, expires_at present, and expires_at 0 or now < expires_at.
  bool is_valid_at(std::int64_t now) const;
};

struct Grants {
  // The authentication scope the set was made under; a set without one never matches.
  std::optional<Bytes32> scope;
  Bytes32 generation{};  // random, drawn anew at each reset; not a counter
  std::vector<Record> records;

  bool operator==(const Grants&) const = default;

  // The compact JSON text that the store seals.
  std::string to_json() const;
  // The set a JSON text holds; the reader's error text otherwise.
  static vqx::Result<Grants, std::string> from_json(std::string_view text);

  // Drops the records not valid at `now`, orders the rest oldest first and keeps at most
  // kMaxNonLegacyRecords ordinary ones; whether the number of records changed.
  bool prune(std::int64_t now);
  // prune(), then bounds every expiry by now + days (0 days: nothing expires); whether the
  // prune dropped records or any expiry was rewritten.
  bool apply_expiration_days(std::uint32_t days, std::int64_t now);

  // Defined with the store (storage/grant_store.cpp).
  // Empties the set under a fresh random generation and the given scope; stores nothing.
  std::optional<std::string> reset(const std::optional<Bytes32>& new_scope);
  // Seals the set into the Config2 file, emptying the older list.
  std::optional<std::string> save() const;
  // The stored set; unreadable grants are revoked, the older list migrated once.
  static vqx::Result<Grants, std::string> load();
};

inline constexpr std::size_t kMaxNonLegacyRecords = 128;

// One device of the older store format, the five DeviceInfo fields beside its hardware ID.
struct LegacyDevice {
  std::string hwid;
  DeviceInfo info;

  bool operator==(const LegacyDevice&) const = default;
};

// The older list, a JSON array of LegacyDevice objects read by the rules of Grants::from_json.
vqx::Result<std::vector<LegacyDevice>, std::string> legacy_devices_from_json(std::string_view text);

// The verifier a migrated device gets: SHA-256 of the compact [hwid bytes, id, name, platform];
// nothing for an empty hwid.
std::optional<Bytes32> legacy_verifier(const LegacyDevice& device);

}  // namespace marovane::trusted_devices
