#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/id_source.h"

namespace vqx::config::testing {

// Interfaces and a host name that a test controls.
class FakeIdSource final : public IdSource {
 public:
  void set_link_addresses(std::optional<std::vector<device::LinkAddress>> addresses) {
    std::lock_guard lock(mutex_);
    addresses_ = std::move(addresses);
  }
  // An error text makes the host name unreadable.
  void set_host_name(Result<std::string, std::string> name) {
    std::lock_guard lock(mutex_);
    host_name_ = std::move(name);
  }

  std::optional<std::vector<device::LinkAddress>> link_addresses() const override {
    std::lock_guard lock(mutex_);
    return addresses_;
  }
  Result<std::string, std::string> host_name() const override {
    std::lock_guard lock(mutex_);
    return host_name_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::vector<device::LinkAddress>> addresses_ =
      std::vector<device::LinkAddress>{{0x02, 0x42, 0xac, 0x11, 0x00, 0x02}};
  Result<std::string, std::string> host_name_ =
      Result<std::string, std::string>::success("test-host");
};

}  // namespace vqx::config::testing
