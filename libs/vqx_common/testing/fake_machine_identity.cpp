#include "vqx_common/testing/fake_machine_identity.h"

namespace vqx::password_security {

void FakeMachineIdentity::set_uid(std::optional<std::string> uid) {
  std::lock_guard lock(mutex_);
  uid_ = std::move(uid);
}

int FakeMachineIdentity::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

int FakeMachineIdentity::pauses() const {
  std::lock_guard lock(mutex_);
  return pauses_;
}

Result<std::string, std::string> FakeMachineIdentity::read_uid() {
  std::lock_guard lock(mutex_);
  ++reads_;
  if (uid_) return Result<std::string, std::string>::success(*uid_);
  return Result<std::string, std::string>::failure("no machine identifier in this test");
}

void FakeMachineIdentity::pause(std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  ++pauses_;
}

}  // namespace vqx::password_security
