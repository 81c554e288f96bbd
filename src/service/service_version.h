#pragma once

namespace marovane::service {

// The version of the daemon, as the update checks compare it.
const char* version();

}  // namespace marovane::service
