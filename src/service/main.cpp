#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "service/service_main.h"

namespace {

// A daemon started with a standard descriptor closed would hand that number to the first file
// it opens, and a stray print would land in it.
void reopen_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      if (::open("/dev/null", O_RDWR) == -1) std::abort();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  reopen_closed_standard_descriptors();
  if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    std::fprintf(stderr, "failed to ignore SIGPIPE\n");
    std::abort();
  }
  ::prctl(PR_SET_NAME, "main");
  marovane::service::service_main(std::vector<std::string>(argv, argv + argc));
  std::fflush(stdout);
  // The detached update thread still runs and logs through the process's loggers and records:
  // returning would destroy those under it. It ends with the process instead, as nothing of
  // it needs an orderly end (every log line is written as it comes).
  std::_Exit(0);
}
