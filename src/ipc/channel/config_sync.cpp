#include "ipc/channel/config_sync.h"

#include "config/config2_store.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/trusted_device_grants.h"

namespace marovane::ipc {

using vqx::config::Config;
using vqx::config::Config2;

namespace {

std::mutex check_mutex;
GrantStoreCheck grant_store_check;

std::optional<std::string> default_grant_store_check() {
  const auto fields = vqx::config::load_trusted_device_grants();
  if (!fields) return fields.error();
  return std::nullopt;
}

std::optional<std::string> run_grant_store_check() {
  GrantStoreCheck check;
  {
    std::lock_guard lock(check_mutex);
    check = grant_store_check;
  }
  return check ? check() : default_grant_store_check();
}

}  // namespace

std::optional<std::string> TrustedDeviceStorageLock::run(const std::function<std::optional<std::string>()>& job) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return kStorageLockPoisoned;
  try {
    return job();
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

void TrustedDeviceStorageLock::read(const std::function<void()>& job) {
  std::lock_guard lock(mutex_);
  job();
}

TrustedDeviceStorageLock& trusted_device_storage_lock() {
  static TrustedDeviceStorageLock lock;
  return lock;
}

void set_grant_store_check(GrantStoreCheck check) {
  std::lock_guard lock(check_mutex);
  grant_store_check = std::move(check);
}

std::optional<std::string> apply_synced_config(Config config, Config2 config2) {
  return trusted_device_storage_lock().run([&]() -> std::optional<std::string> {
    // Kept so that a failure part-way leaves root's records as they were, never half the
    // user's pair under an error reply.
    const Config previous = Config::get();
    const Config2 previous2 = vqx::config::config2_record().read([](const Config2& record) { return record; });

    Config::set(config);
    vqx::config::store_config2_with_grants(config2);
    std::optional<std::string> error = run_grant_store_check();
    if (!error) error = vqx::config::store_trusted_device_grants(config2);
    if (error) {
      Config::set(previous);
      vqx::config::store_config2_with_grants(previous2);
    }
    return error;
  });
}

vqx::Result<std::pair<Config, Config2>, std::string> read_synced_pair() {
  using Result = vqx::Result<std::pair<Config, Config2>, std::string>;
  std::optional<Result> pair;
  trusted_device_storage_lock().read([&] {
    Config config = Config::get();
    pair = vqx::config::config2_record().read([&](const Config2& held) -> Result {
      const auto file = vqx::config::read_config_table(vqx::config::config_file_path(vqx::config::kConfig2Suffix));
      if (!file) return Result::failure(file.error());
      Config2 copy = held;
      copy.trusted_devices = file->trusted_devices;
      copy.trusted_devices_v2 = file->trusted_devices_v2;
      return std::pair(std::move(config), std::move(copy));
    });
  });
  return std::move(*pair);
}

}  // namespace marovane::ipc
