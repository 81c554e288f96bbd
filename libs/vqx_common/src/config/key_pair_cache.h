#pragma once

#include <mutex>
#include <optional>

#include "config/config.h"

namespace vqx::config {

// The process-wide cache of the device key pair behind get_key_pair. Only key_pair.cpp uses
// it; the test hooks empty it between cases. Lock order: Config record, then this mutex.
struct KeyPairCache {
  std::mutex mutex;
  std::optional<KeyPair> pair;
};

KeyPairCache& key_pair_cache();

}  // namespace vqx::config
