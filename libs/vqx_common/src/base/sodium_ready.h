#pragma once

namespace vqx {

// Initialises libsodium once per process; every function that calls it runs this first.
void ensure_sodium_ready();

}  // namespace vqx
