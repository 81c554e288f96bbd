#include "service/service_version.h"

#include "updater/check/software_update_check.h"

namespace marovane::service {

const char* version() { return updater::kProgramVersion; }

}  // namespace marovane::service
