#pragma once

// Hooks for tests only: they run each case as a fresh process would, with its own HOME.

namespace vqx::config {

// Waits until key pairs generated so far are stored by their background threads.
void wait_for_background_stores_for_tests();
void reset_key_pair_cache_for_tests();

// Everything above plus: forgets the process-wide Config and Config2 records (loaded again on
// next use), the machine identifier cache, the carry-over log throttles and the
// rendezvous latencies. Nobody may be using the records meanwhile.
void reset_process_state_for_tests();

}  // namespace vqx::config
