#include "config/id_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/utf8.h"

namespace vqx::config {
namespace {

struct SourceSlot {
  std::mutex mutex;
  std::shared_ptr<const IdSource> source = std::make_shared<SystemIdSource>();
};

SourceSlot& slot() {
  static SourceSlot instance;
  return instance;
}

}  // namespace

std::optional<std::vector<device::LinkAddress>> SystemIdSource::link_addresses() const {
  return device::list_link_addresses();
}

Result<std::string, std::string> SystemIdSource::host_name() const {
  using Outcome = Result<std::string, std::string>;
  char buffer[256] = {};  // host names are at most 255 bytes
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return Outcome::failure(std::strerror(errno));
  std::string name(buffer);
  if (!is_valid_utf8(name)) return Outcome::failure("Hostname not valid UTF-8");
  return Outcome::success(std::move(name));
}

std::shared_ptr<const IdSource> id_source() {
  std::lock_guard lock(slot().mutex);
  return slot().source;
}

void set_id_source(std::shared_ptr<const IdSource> source) {
  std::lock_guard lock(slot().mutex);
  slot().source = source ? std::move(source) : std::make_shared<SystemIdSource>();
}

}  // namespace vqx::config
