#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/device_facts.h"
#include "fingerprint/fingerprint_key.h"

namespace vqx::fingerprint {

// The fingerprint sent with the software-update check. The named facts, joined in the
// order of the names (unknown names skipped), make a text S; its last 32 bytes (or all of
// it, when shorter) are encrypted as two AES-128 blocks under `key`, the rest is hashed
// with SHA-512. Gives the 64-byte digest alone when S is empty, else digest and blocks, 96
// bytes.
std::vector<std::uint8_t> build_device_fingerprint(const device::DeviceFacts& facts,
                                                   const std::vector<std::string>& fact_names,
                                                   const FingerprintKey& key);

// The same from this process's facts (gathered at the first call) and the configured key.
std::vector<std::uint8_t> build_device_fingerprint(const std::vector<std::string>& fact_names);

}  // namespace vqx::fingerprint
