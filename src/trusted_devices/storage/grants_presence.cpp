#include "trusted_devices/storage/grants_presence.h"

#include "config/trusted_device_grants.h"

namespace marovane::trusted_devices {

vqx::Result<bool, std::string> trusted_device_grants_stored() {
  using Outcome = vqx::Result<bool, std::string>;
  const auto present = vqx::config::has_trusted_device_grants();
  if (!present) return Outcome::failure(present.error());
  if (*present) return Outcome::success(true);
  // Asked only now: it refuses a grants value that is not a text, and there is none.
  const auto fields = vqx::config::load_trusted_device_grants();
  if (!fields) return Outcome::failure(fields.error());
  return Outcome::success(!fields->legacy.empty());
}

}  // namespace marovane::trusted_devices
