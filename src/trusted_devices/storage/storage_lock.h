#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"

// The one process-wide lock of the trusted-device store. Every read-modify-write of the grants
// and of the settings they are bound to (the configuration sync, the password and salt
// changes, the option policy, the management commands) holds it from its first read to its
// last write. It guards no data of its own; the configuration locks are taken inside it.
namespace marovane::trusted_devices {

inline constexpr const char* kStorageLockPoisoned = "Trusted-device storage lock is poisoned";

class TrustedDeviceStorageLock;

// Holds the lock until it is dropped. A holder that is left by an exception poisons the lock:
// its sequence stopped half-way, so no later caller may trust what it left behind.
class StorageGuard {
 public:
  StorageGuard(StorageGuard&& other) noexcept;
  StorageGuard(const StorageGuard&) = delete;
  StorageGuard& operator=(const StorageGuard&) = delete;
  StorageGuard& operator=(StorageGuard&&) = delete;
  ~StorageGuard();

 private:
  friend class TrustedDeviceStorageLock;
  StorageGuard(TrustedDeviceStorageLock& owner, std::unique_lock<std::mutex> held);

  TrustedDeviceStorageLock* owner_;
  std::unique_lock<std::mutex> held_;
  int exceptions_at_start_;
};

class TrustedDeviceStorageLock {
 public:
  // The guard, or kStorageLockPoisoned (the lock is released again at once).
  vqx::Result<StorageGuard, std::string> lock();
  // Runs `job` under the lock; kStorageLockPoisoned when an earlier holder failed. An
  // exception from `job` poisons the lock and passes on.
  std::optional<std::string> run(const std::function<std::optional<std::string>()>& job);
  // Runs `job` under the lock whether or not it is poisoned: a read changes nothing.
  void read(const std::function<void()>& job);
  // read() only when the lock is free at once; whether `job` ran.
  bool try_read(const std::function<void()>& job);

 private:
  friend class StorageGuard;
  friend struct TrustedDeviceStorageLockTesting;  // clears the poison between tests

  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
};

TrustedDeviceStorageLock& trusted_device_storage_lock();

// trusted_device_storage_lock().lock(): the first step of every trusted-device sequence.
vqx::Result<StorageGuard, std::string> lock_trusted_device_storage();

}  // namespace marovane::trusted_devices
