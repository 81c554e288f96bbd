#pragma once

// Hooks for tests only: they run each case as a fresh process would, with its own HOME. They
// reach the process-wide state through the seams its modules leave for them and are never part
// of the production library.

namespace vqx::config {

// Waits until key pairs generated so far are stored by their background threads.
void wait_for_background_stores_for_tests();
void reset_key_pair_cache_for_tests();

// Empties all eight settings maps; tests fill them as the loader would.
void clear_settings_maps_for_tests();

// Forgets the process-wide LocalConfig record; the next use loads it again from the current
// HOME. Nobody may be using the record meanwhile.
void reset_local_config_for_tests();

// Forgets the current temporary password; the next use makes a new one.
void reset_temporary_password_for_tests();

// Everything of the key pair above plus: forgets the process-wide Config and Config2 records
// (loaded again on next use), the machine identifier cache, the carry-over log throttles and
// the rendezvous latencies. Nobody may be using the records meanwhile.
void reset_process_state_for_tests();

}  // namespace vqx::config

namespace vqx::password_security {

// Forgets the cached identifier, the start-up read and the failure-log count.
void reset_machine_key_state_for_tests();

}  // namespace vqx::password_security
