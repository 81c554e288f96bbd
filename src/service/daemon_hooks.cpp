#include "service/daemon_hooks.h"

namespace marovane::service {

void update_scheduler_thread() {}

}  // namespace marovane::service
