#include "service/service_version.h"

namespace marovane::service {

const char* version() { return "1.4.5"; }

}  // namespace marovane::service
