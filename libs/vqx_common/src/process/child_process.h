#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

// Children a program starts and watches itself: started without waiting, checked without
// blocking, killed, waited for. (CommandRunner runs a command to its end instead.)
namespace vqx::process {

// How a child ended.
struct ExitStatus {
  bool signalled = false;
  int code = 0;    // the exit code of a child that exited
  int signal = 0;  // the signal that ended it
  bool core_dumped = false;

  // "exit status: 0"; "signal: 9 (SIGKILL)", with " (core dumped)" when a core was dumped.
  std::string text() const;
  bool operator==(const ExitStatus&) const = default;
};

class Child {
 public:
  virtual ~Child() = default;
  // How it ended, or none while it runs; the error when the check itself failed.
  virtual Result<std::optional<ExitStatus>, std::string> try_wait() = 0;
  // Sends SIGKILL.
  virtual Result<void, std::string> kill() = 0;
  // Waits until it ends.
  virtual Result<ExitStatus, std::string> wait() = 0;
};

class Spawner {
 public:
  virtual ~Spawner() = default;
  // Starts `program` with `args`; the child inherits the environment, the working folder and
  // the standard descriptors.
  virtual Result<std::unique_ptr<Child>, std::string> spawn(const std::filesystem::path& program,
                                                            const std::vector<std::string>& args) const = 0;
};

// Starts real processes (posix_spawn).
const Spawner& system_spawner();

}  // namespace vqx::process
