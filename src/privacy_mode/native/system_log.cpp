#include "privacy_mode/native/system_log.h"

#include <syslog.h>

#include <cstdio>
#include <string>

namespace marovane::privacy_mode::native {

void ProcessSystemLog::log(std::string_view message) {
  const std::string line(message);
  ::syslog(LOG_NOTICE, "%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace marovane::privacy_mode::native
