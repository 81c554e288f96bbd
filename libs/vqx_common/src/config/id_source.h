#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "device/link_addresses.h"

namespace vqx::config {

// What a machine ID is made from: the interfaces' link-level addresses and the host name.
class IdSource {
 public:
  virtual ~IdSource() = default;
  // The link-level addresses in the order the system lists the interfaces; none when the
  // list cannot be read.
  virtual std::optional<std::vector<device::LinkAddress>> link_addresses() const = 0;
  // The system host name, or the error text when it cannot be read as UTF-8.
  virtual Result<std::string, std::string> host_name() const = 0;
};

// The interface list and host name of this system.
class SystemIdSource final : public IdSource {
 public:
  std::optional<std::vector<device::LinkAddress>> link_addresses() const override;
  Result<std::string, std::string> host_name() const override;
};

// The source in use; SystemIdSource unless another was installed.
std::shared_ptr<const IdSource> id_source();
// Replaces the source for the rest of the process (tests install fakes); nullptr goes back to
// the system's.
void set_id_source(std::shared_ptr<const IdSource> source);

}  // namespace vqx::config
