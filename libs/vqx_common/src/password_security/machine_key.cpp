#include "password_security/machine_key.h"

#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "log/log.h"
#include "password_security/machine_identity.h"
#include "password_security/machine_uid_state.h"

namespace vqx::password_security {

MachineUidState& machine_uid_state() {
  static MachineUidState instance;
  return instance;
}

namespace {

constexpr unsigned kMaxFailureLines = 30;
constexpr std::chrono::milliseconds kRetryPause{50};

MachineUidState& state() { return machine_uid_state(); }

void remember(const std::string& uid) {
  std::lock_guard lock(state().cache_mutex);
  if (!state().cached_uid) state().cached_uid = uid;
}

std::optional<std::string> cached() {
  std::lock_guard lock(state().cache_mutex);
  return state().cached_uid;
}

std::string effective_user_name() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr) {
    return "Unknown";
  }
  std::string name = found->pw_name;
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

// Counts a failure line unless the limit is reached; true when the line may be written.
bool take_failure_line() {
  unsigned written = state().failure_lines.load();
  while (written < kMaxFailureLines) {
    if (state().failure_lines.compare_exchange_weak(written, written + 1)) return true;
  }
  return false;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

MachineKey::MachineKey(std::span<const std::uint8_t> material) {
  std::copy_n(material.begin(), std::min(material.size(), bytes_.size()), bytes_.begin());
}

MachineKey::~MachineKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

void machine_uid_with_retry() {
  const auto identity = machine_identity();
  const int attempts = effective_user_name() == "root" ? 16 : 8;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto uid = identity->read_uid();
    if (uid) {
      remember(*uid);
      return;
    }
    vqx::log::get("vqx_common")->error("Failed to get machine uid in macOS retry #{}: {}", attempt, uid.error());
    identity->pause(kRetryPause);
  }
}

std::vector<std::uint8_t> machine_key_material(const FallbackKey& fallback) {
  {
    std::lock_guard lock(state().startup_mutex);
    if (!state().startup_done) {
      state().startup_done = true;
      machine_uid_with_retry();
    }
  }
  if (auto uid = cached()) return bytes_of(*uid);
  auto uid = machine_identity()->read_uid();
  if (uid) {
    remember(*uid);
    return bytes_of(*uid);
  }
  if (take_failure_line()) vqx::log::get("vqx_common")->error("Failed to get machine uid: {}", uid.error());
  return fallback.for_sealing();
}

}  // namespace vqx::password_security
