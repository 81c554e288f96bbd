#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace vqx::password_security {

// What the process has learnt about the machine identifier. Only machine_key.cpp uses it; the
// test hooks forget it between cases.
struct MachineUidState {
  std::mutex startup_mutex;  // held while the start-up read runs; later callers wait for it
  bool startup_done = false;
  std::mutex cache_mutex;
  std::optional<std::string> cached_uid;  // set once, never replaced
  std::atomic<unsigned> failure_lines{0};
};

MachineUidState& machine_uid_state();

}  // namespace vqx::password_security
