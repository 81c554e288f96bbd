#include "base/sodium_ready.h"

#include <sodium.h>

#include <cstdlib>

namespace vqx {

void ensure_sodium_ready() {
  static const bool ready = [] {
    // Without a working random source no secret can be sealed safely.
    if (sodium_init() < 0) std::abort();
    return true;
  }();
  (void)ready;
}

}  // namespace vqx
