#include "config/permanent_password/salt.h"

#include "config/temporary_password/random_string.h"

namespace vqx::config {

std::string make_salt() { return random_string(kSaltLength, kSaltAlphabet); }

}  // namespace vqx::config
