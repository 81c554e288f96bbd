#include "password_security/machine_identity.h"

#include <mutex>
#include <thread>

#include "base/whole_file.h"

namespace vqx::password_security {
namespace {

std::mutex identity_mutex;

std::shared_ptr<MachineIdentity>& installed() {
  static std::shared_ptr<MachineIdentity> identity = std::make_shared<EtcMachineId>();
  return identity;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

Result<std::string, std::string> EtcMachineId::read_uid() {
  using Outcome = Result<std::string, std::string>;
  const auto content = read_whole_file("/etc/machine-id");
  if (!content) {
    return Outcome::failure(content.error().stage == WholeFileError::Stage::Open ? "cannot open /etc/machine-id"
                                                                                 : "cannot read /etc/machine-id");
  }
  std::string uid = trimmed(*content);
  if (uid.empty()) return Outcome::failure("/etc/machine-id is empty");
  return Outcome::success(std::move(uid));
}

void EtcMachineId::pause(std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }

std::shared_ptr<MachineIdentity> machine_identity() {
  std::lock_guard lock(identity_mutex);
  return installed();
}

void set_machine_identity(std::shared_ptr<MachineIdentity> identity) {
  std::lock_guard lock(identity_mutex);
  installed() = std::move(identity);
}

}  // namespace vqx::password_security
