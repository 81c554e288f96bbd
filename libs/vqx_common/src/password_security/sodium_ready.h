#pragma once

namespace vqx::password_security {

// Initialises libsodium once per process; every function that calls it runs this first.
void ensure_sodium_ready();

}  // namespace vqx::password_security
