#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/result.h"

namespace vqx::password_security {

// Where this machine's identifier comes from. The key that seals stored secrets is rebuilt
// from it in every process, so it must be stable for the life of the installation.
class MachineIdentity {
 public:
  virtual ~MachineIdentity() = default;
  // The identifier, or the error text when it cannot be read right now.
  virtual Result<std::string, std::string> read_uid() = 0;
  // Waits between the start-up attempts to read the identifier.
  virtual void pause(std::chrono::milliseconds delay) = 0;
};

// The identifier of this system: the contents of /etc/machine-id without surrounding blanks.
class EtcMachineId final : public MachineIdentity {
 public:
  Result<std::string, std::string> read_uid() override;
  void pause(std::chrono::milliseconds delay) override;
};

// The source in use; EtcMachineId unless another was installed.
std::shared_ptr<MachineIdentity> machine_identity();
// Replaces the source for the rest of the process (tests install fakes).
void set_machine_identity(std::shared_ptr<MachineIdentity> identity);

}  // namespace vqx::password_security
