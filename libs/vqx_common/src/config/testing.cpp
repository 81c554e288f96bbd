#include "config/testing.h"

#include "config/config_record.h"
#include "config/rendezvous.h"
#include "config/trusted_device_grants.h"
#include "password_security/machine_key.h"

namespace vqx::config {

void reset_process_state_for_tests() {
  wait_for_background_stores_for_tests();
  config_record().reset_for_tests();
  config2_record().reset_for_tests();
  reset_key_pair_cache_for_tests();
  reset_trusted_device_throttles_for_tests();
  password_security::reset_machine_key_state_for_tests();
  reset_rendezvous_latencies();
}

}  // namespace vqx::config
