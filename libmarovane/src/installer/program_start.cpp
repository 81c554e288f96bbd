#include "installer/program_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

extern char** environ;

namespace marovane::standin {

namespace {

// The spawn's attributes and file actions, released however the start ends.
struct SpawnSetup {
  posix_spawnattr_t attributes{};
  posix_spawn_file_actions_t actions{};
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

void startProgram(const std::filesystem::path& executable) {
  const std::string path = executable.string();
  if (::access(path.c_str(), X_OK) != 0) {
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(errno));
  }
  SpawnSetup setup;
  // A session of its own: the program outlives this one, which ends next.
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv, environ);
  if (failed != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(failed));
}

}  // namespace marovane::standin
