#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/service_messages.h"
#include "platform/clock.h"

// The process-wide state that the connection and switch-sides requests read and write. The
// server's session handling fills the tables; the dispatcher only follows the access rules.
// Each table has its own lock, held for one step; no two are ever held together.
namespace marovane::ipc {

using Uuid = std::array<std::uint8_t, 16>;

// A random version-4 UUID, and its 36-character lower-case text.
Uuid new_uuid_v4();
std::string uuid_text(const Uuid& uuid);
// Hyphenated, simple (32 digits), braced or "urn:uuid:" text, either letter case.
std::optional<Uuid> parse_uuid(std::string_view text);

struct SwitchSidesEntry {
  Uuid uuid{};
  platform::Clock::TimePoint time{};
  bool used = false;
};

// The remote-modify setting of a connection: 1 forbids, 2 allows, 0 has none.
using RemoteModifySetting = std::uint8_t;

struct ProcessTables {
  std::atomic<std::int64_t> last_click_time{0};
  std::atomic<std::int64_t> last_mouse_move_time{0};

  std::mutex online_times_mutex;
  std::map<std::string, std::int64_t> online_times;  // rendezvous server -> time

  std::mutex pending_switch_sides_mutex;
  std::map<std::string, SwitchSidesEntry> pending_switch_sides;  // peer id -> uuid, time

  std::mutex switch_sides_confirmations_mutex;
  std::map<std::string, SwitchSidesEntry> switch_sides_confirmations;  // peer id -> uuid, time, used

  std::mutex video_connections_mutex;
  std::vector<bool> video_connections;  // one flag per entry

  std::mutex permissions_mutex;
  std::vector<RemoteModifySetting> remote_modify_permissions;

  std::mutex authorized_mutex;
  std::vector<std::int32_t> authorized_connection_ids;

  std::atomic<std::uint64_t> controlling_session_count{0};
  std::atomic<bool> deployed{false};
};
ProcessTables& process_tables();

std::int64_t latest_online_time();
void record_switch_sides_request(const std::string& peer_id, const Uuid& uuid);
bool check_switch_sides_uuid(const Uuid& uuid, SwitchSidesUuidMode mode, const std::string& peer_id);
std::vector<std::int32_t> authorized_connection_ids();
bool has_no_active_connections();
// False when any connection forbids, else true when any allows, else none.
std::optional<bool> remote_modify_permission();
// Entries of the video-connection table whose flag is false.
std::uint64_t video_connection_count();

}  // namespace marovane::ipc
