#include "fingerprint/fingerprint_key_setting.h"

namespace vqx::fingerprint {

// Until the configuration options are linked in, nothing configures the key and the
// default one applies.
std::string configured_fingerprint_key_text() { return {}; }

}  // namespace vqx::fingerprint
