#include "vqx_common/testing/reset_hooks.h"

#include <atomic>
#include <mutex>

#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/key_pair_cache.h"
#include "config/lazy_record.h"
#include "config/local/local_config_record.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "config/temporary_password/temporary_password_cell.h"
#include "config/trusted_device_throttles.h"
#include "password_security/machine_uid_state.h"

namespace vqx::config {

template <typename T>
struct LazyRecordTestAccess {
  static void forget(LazyRecord<T>& record) {
    std::lock_guard guard(record.init_mutex_);
    record.published_.store(nullptr, std::memory_order_release);
    record.owned_.reset();
  }
};

namespace {

template <typename T>
void forget(LazyRecord<T>& record) {
  LazyRecordTestAccess<T>::forget(record);
}

}  // namespace

void wait_for_background_stores_for_tests() { wait_for_pending_key_pair_stores(); }

void reset_key_pair_cache_for_tests() {
  std::lock_guard lock(key_pair_cache().mutex);
  key_pair_cache().pair.reset();
}

void clear_settings_maps_for_tests() {
  for (SettingsMap* map : {&default_settings(), &override_settings(), &default_display_settings(),
                           &override_display_settings(), &default_local_settings(),
                           &override_local_settings(), &hard_settings(), &builtin_settings()}) {
    map->clear();
  }
}

void reset_local_config_for_tests() { forget(local_config_record()); }

void reset_temporary_password_for_tests() { forget(temporary_password_cell()); }

void reset_process_state_for_tests() {
  wait_for_background_stores_for_tests();
  forget(config_record());
  forget(config2_record());
  reset_key_pair_cache_for_tests();
  TrustedDeviceThrottles& throttles = trusted_device_throttles();
  throttles.grants_field.reset();
  throttles.invalid_file.reset();
  throttles.read_failure.reset();
  password_security::reset_machine_key_state_for_tests();
  reset_rendezvous_latencies();
}

}  // namespace vqx::config

namespace vqx::password_security {

void reset_machine_key_state_for_tests() {
  MachineUidState& state = machine_uid_state();
  std::scoped_lock lock(state.startup_mutex, state.cache_mutex);
  state.startup_done = false;
  state.cached_uid.reset();
  state.failure_lines = 0;
}

}  // namespace vqx::password_security
