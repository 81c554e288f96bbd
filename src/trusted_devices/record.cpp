#include "trusted_devices/digest.h"
#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {

Bytes32 Record::record_id() const { return sha256(origin ? *origin : verifier); }

bool Record::is_valid_at(std::int64_t now) const {
  if (now < info.time || !info.expires_at) return false;
  return *info.expires_at == 0 || now < *info.expires_at;
}

}  // namespace marovane::trusted_devices
