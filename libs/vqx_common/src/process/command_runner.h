#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vqx::process {

// How long a command may run before it is killed, unless the caller chooses otherwise.
inline constexpr std::chrono::milliseconds kDefaultCommandTimeout{10'000};

// One program run: an absolute program path and its arguments, never a shell line, so no
// argument can change what is run.
struct Command {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::chrono::milliseconds timeout = kDefaultCommandTimeout;

  friend bool operator==(const Command&, const Command&) = default;
};

struct CommandResult {
  enum class Status {
    Exited,         // ran to its end; exit_code holds its status
    Signalled,      // ended by a signal; signal holds it
    TimedOut,       // killed after its time-out; the output is what it wrote until then
    FailedToStart,  // never ran; error says why
  };

  Status status = Status::FailedToStart;
  int exit_code = -1;
  int signal = 0;
  std::string out;
  std::string err;
  std::string error;

  bool finished() const { return status == Status::Exited; }
  bool succeeded() const { return finished() && exit_code == 0; }

  static CommandResult exited(int code, std::string out, std::string err = {});
  static CommandResult failed_to_start(std::string why);
};

// Runs commands and captures their output. The real runner starts processes; tests use
// FakeCommandRunner. Implementations may be called from any thread.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual CommandResult run(const Command& command) const = 0;
};

}  // namespace vqx::process
