#include "trusted_devices/storage/storage_lock.h"

#include <exception>

namespace marovane::trusted_devices {

StorageGuard::StorageGuard(TrustedDeviceStorageLock& owner, std::unique_lock<std::mutex> held)
    : owner_(&owner), held_(std::move(held)), exceptions_at_start_(std::uncaught_exceptions()) {}

StorageGuard::StorageGuard(StorageGuard&& other) noexcept
    : owner_(other.owner_), held_(std::move(other.held_)), exceptions_at_start_(other.exceptions_at_start_) {
  other.owner_ = nullptr;
}

StorageGuard::~StorageGuard() {
  if (owner_ != nullptr && held_.owns_lock() && std::uncaught_exceptions() > exceptions_at_start_) {
    owner_->poisoned_ = true;
  }
}

vqx::Result<StorageGuard, std::string> TrustedDeviceStorageLock::lock() {
  std::unique_lock held(mutex_);
  if (poisoned_) return vqx::Result<StorageGuard, std::string>::failure(kStorageLockPoisoned);
  return vqx::Result<StorageGuard, std::string>::success(StorageGuard(*this, std::move(held)));
}

std::optional<std::string> TrustedDeviceStorageLock::run(const std::function<std::optional<std::string>()>& job) {
  auto guard = lock();
  if (!guard) return guard.error();
  return job();
}

void TrustedDeviceStorageLock::read(const std::function<void()>& job) {
  std::lock_guard held(mutex_);
  job();
}

bool TrustedDeviceStorageLock::try_read(const std::function<void()>& job) {
  std::unique_lock held(mutex_, std::try_to_lock);
  if (!held.owns_lock()) return false;
  job();
  return true;
}

TrustedDeviceStorageLock& trusted_device_storage_lock() {
  static TrustedDeviceStorageLock lock;
  return lock;
}

vqx::Result<StorageGuard, std::string> lock_trusted_device_storage() { return trusted_device_storage_lock().lock(); }

}  // namespace marovane::trusted_devices
