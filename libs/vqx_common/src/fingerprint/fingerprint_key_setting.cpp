#include "fingerprint/fingerprint_key_setting.h"

#include "config/config.h"
#include "fingerprint/fingerprint_key.h"

namespace vqx::fingerprint {

std::string configured_fingerprint_key_text() { return config::Config::get_option(kFingerprintKeySetting); }

}  // namespace vqx::fingerprint
