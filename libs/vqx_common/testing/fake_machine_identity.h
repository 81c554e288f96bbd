#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "password_security/machine_identity.h"

namespace vqx::password_security {

// A machine identifier the test controls: readable with a given text, or failing. Pauses
// between attempts are counted, never slept.
class FakeMachineIdentity final : public MachineIdentity {
 public:
  explicit FakeMachineIdentity(std::optional<std::string> uid) : uid_(std::move(uid)) {}

  void set_uid(std::optional<std::string> uid);
  int reads() const;
  int pauses() const;

  Result<std::string, std::string> read_uid() override;
  void pause(std::chrono::milliseconds delay) override;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> uid_;
  int reads_ = 0;
  int pauses_ = 0;
};

}  // namespace vqx::password_security
