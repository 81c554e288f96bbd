#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "process/child_process.h"

// The probe of the machine's hardware codecs: the daemon starts its own executable with
// "--check-hwcodec-config", watches it for about 30 seconds, kills it when it is still running,
// and logs how it ended. At most one probe runs in the life of a process.
namespace quarn::hwcodec {

inline constexpr const char* kCheckHwcodecArgument = "--check-hwcodec-config";

// What the probe runs on; bound at start, replaced by tests.
struct CheckEnvironment {
  const vqx::process::Spawner* spawner = &vqx::process::system_spawner();
  // The path of the running executable; none when it cannot be found.
  std::function<std::optional<std::filesystem::path>()> executable;
  std::function<void(std::chrono::milliseconds)> sleep;
  // Runs the probe's body on a thread of its own, detached; throws when no thread can be made.
  std::function<void(std::function<void()>)> start_thread;
};

// The real sleep and a detached std::thread; the executable must be given.
CheckEnvironment system_check_environment(std::function<std::optional<std::filesystem::path>()> executable);
void bind_check_environment(CheckEnvironment environment);

// Starts the probe unless "enable-hwcodec" is "N", a configuration has arrived, or a probe was
// started before (even one that failed). Returns at once.
void start_hwcodec_check();

// The probe's body: start, watch (30 checks, one a second), kill, log.
void run_hwcodec_check_process(const CheckEnvironment& environment);

// Makes the one-time guard unspent again (tests only).
void reset_hwcodec_check_for_tests();

}  // namespace quarn::hwcodec
