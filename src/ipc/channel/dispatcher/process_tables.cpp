#include "ipc/channel/dispatcher/process_tables.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>

namespace marovane::ipc {
namespace {

constexpr auto kSwitchSidesLifetime = std::chrono::seconds(10);

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Uuid new_uuid_v4() {
  Uuid uuid{};
  randombytes_buf(uuid.data(), uuid.size());
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0f) | 0x40);
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3f) | 0x80);
  return uuid;
}

std::string uuid_text(const Uuid& uuid) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[uuid[i] >> 4];
    out += kHex[uuid[i] & 0x0f];
  }
  return out;
}

std::optional<Uuid> parse_uuid(std::string_view text) {
  if (text.starts_with("urn:uuid:")) {
    text.remove_prefix(9);
  } else if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, 36);
  }
  const bool hyphenated = text.size() == 36;
  if (!hyphenated && text.size() != 32) return std::nullopt;
  Uuid uuid{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (hyphenated && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = hex_value(text[i]);
    if (value < 0) return std::nullopt;
    uuid[nibble / 2] = static_cast<std::uint8_t>(uuid[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
  return uuid;
}

ProcessTables& process_tables() {
  static ProcessTables tables;
  return tables;
}

std::int64_t latest_online_time() {
  auto& tables = process_tables();
  std::lock_guard lock(tables.online_times_mutex);
  std::int64_t latest = 0;
  bool any = false;
  for (const auto& [server, time] : tables.online_times) {
    latest = any ? std::max(latest, time) : time;
    any = true;
  }
  return latest;
}

void record_switch_sides_request(const std::string& peer_id, const Uuid& uuid) {
  auto& tables = process_tables();
  const auto now = platform::clock().now();
  std::lock_guard lock(tables.pending_switch_sides_mutex);
  tables.pending_switch_sides[peer_id] = SwitchSidesEntry{uuid, now, false};
}

bool check_switch_sides_uuid(const Uuid& uuid, SwitchSidesUuidMode mode, const std::string& peer_id) {
  auto& tables = process_tables();
  const auto now = platform::clock().now();
  std::lock_guard lock(tables.switch_sides_confirmations_mutex);
  std::erase_if(tables.switch_sides_confirmations, [&](const auto& entry) {
    return std::chrono::duration_cast<std::chrono::seconds>(now - entry.second.time) >= kSwitchSidesLifetime;
  });
  const auto found = tables.switch_sides_confirmations.find(peer_id);
  const bool matches = found != tables.switch_sides_confirmations.end() && found->second.uuid == uuid &&
                       !found->second.used;
  if (matches && mode == SwitchSidesUuidMode::Consume) found->second.used = true;
  return matches;
}

std::vector<std::int32_t> authorized_connection_ids() {
  auto& tables = process_tables();
  std::lock_guard lock(tables.authorized_mutex);
  return tables.authorized_connection_ids;
}

bool has_no_active_connections() {
  return authorized_connection_ids().empty() && process_tables().controlling_session_count.load() == 0;
}

std::optional<bool> remote_modify_permission() {
  auto& tables = process_tables();
  std::lock_guard lock(tables.permissions_mutex);
  const auto& settings = tables.remote_modify_permissions;
  if (std::find(settings.begin(), settings.end(), 1) != settings.end()) return false;
  if (std::find(settings.begin(), settings.end(), 2) != settings.end()) return true;
  return std::nullopt;
}

std::uint64_t video_connection_count() {
  auto& tables = process_tables();
  std::lock_guard lock(tables.video_connections_mutex);
  return static_cast<std::uint64_t>(std::count(tables.video_connections.begin(), tables.video_connections.end(), false));
}

}  // namespace marovane::ipc
