#include "platform/terminate_application.h"

namespace marovane::platform {

// No application object runs in this build; the process exits right after.
void terminate_application() {}

}  // namespace marovane::platform
