#include "service/daemon_hooks.h"

namespace marovane::service {

std::optional<std::string> write_plists() { return std::string("writing the launchd property lists is not available in this build"); }

void update_scheduler_thread() {}

}  // namespace marovane::service
