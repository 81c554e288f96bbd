#include "ipc/channel/config_sync.h"

#include <time.h>


#include "config/config_record.h"
#include "config/paths.h"
#include "config/trusted_device_grants.h"
#include "ipc/channel/file_identity.h"

namespace marovane::ipc {

using vqx::config::Config;
using vqx::config::Config2;
using trusted_devices::trusted_device_storage_lock;

namespace {

// The trusted-device fields of the Config2 file as last read, with the file's identity taken
// before that read: a file replaced meanwhile shows another identity and is read again.
struct HeldTrustedDevices {
  std::filesystem::path path;
  FileIdentity identity;
  std::string trusted_devices;
  std::optional<vqx::config::TomlValue> trusted_devices_v2;
};
std::optional<HeldTrustedDevices> held_file;  // guarded by the storage lock
WallClock wall_clock;                           // guarded by the storage lock

timespec wall_now() {
  if (wall_clock) return wall_clock();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

const HeldTrustedDevices* held_if_current(const std::filesystem::path& path, const std::optional<FileIdentity>& identity) {
  if (!identity || !held_file || held_file->path != path || !(held_file->identity == *identity)) return nullptr;
  return &*held_file;
}

std::pair<Config, Config2> with_file_fields(Config config, const Config2& held, const HeldTrustedDevices& file) {
  Config2 copy = held;
  copy.trusted_devices = file.trusted_devices;
  copy.trusted_devices_v2 = file.trusted_devices_v2;
  return std::pair(std::move(config), std::move(copy));
}

}  // namespace

vqx::Result<std::pair<Config, Config2>, std::string> read_synced_pair() {
  using Result = vqx::Result<std::pair<Config, Config2>, std::string>;
  std::optional<Result> pair;
  trusted_device_storage_lock().read([&] {
    Config config = Config::get();
    pair = vqx::config::config2_record().read([&](const Config2& held) -> Result {
      const auto path = vqx::config::config_file_path(vqx::config::kConfig2Suffix);
      // Taken before the file is read: content written after this moment shows another identity.
      const timespec now = wall_now();
      const auto identity = file_identity(path);
      if (const auto* current = held_if_current(path, identity)) return with_file_fields(std::move(config), held, *current);
      const auto file = vqx::config::read_config_table(path);
      if (!file) return Result::failure(file.error());
      if (identity && identity->settled_at(now)) {
        held_file = HeldTrustedDevices{path, *identity, file->trusted_devices, file->trusted_devices_v2};
        return with_file_fields(std::move(config), held, *held_file);
      }
      held_file.reset();
      return with_file_fields(std::move(config), held, HeldTrustedDevices{path, {}, file->trusted_devices, file->trusted_devices_v2});
    });
  });
  return std::move(*pair);
}

void set_synced_pair_wall_clock(WallClock clock) {
  trusted_device_storage_lock().read([&] {
    wall_clock = std::move(clock);
    held_file.reset();
  });
}

std::optional<std::pair<Config, Config2>> try_read_synced_pair() {
  std::optional<std::pair<Config, Config2>> pair;
  trusted_device_storage_lock().try_read([&] {
    const auto path = vqx::config::config_file_path(vqx::config::kConfig2Suffix);
    const auto* current = held_if_current(path, file_identity(path));
    if (current == nullptr) return;
    auto config = vqx::config::config_record().try_read([](const Config& record) { return record; });
    if (!config) return;
    auto built = vqx::config::config2_record().try_read(
        [&](const Config2& held) { return with_file_fields(std::move(*config), held, *current); });
    if (built) pair = std::move(*built);
  });
  return pair;
}

}  // namespace marovane::ipc
