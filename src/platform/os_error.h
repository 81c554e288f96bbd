#pragma once

#include <string>

namespace marovane::platform {

// "<strerror> (os error <n>)" for an errno value: how the daemon words an operating-system
// error in its messages.
std::string os_error_text(int error_number);

}  // namespace marovane::platform
