#pragma once

#include <string>

namespace vqx::fingerprint {

// The text of the fingerprint-key setting; empty when it is not configured.
std::string configured_fingerprint_key_text();

}  // namespace vqx::fingerprint
