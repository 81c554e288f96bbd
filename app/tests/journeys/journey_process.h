#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace journey {

using Clock = std::chrono::steady_clock;

// How a program ended.
struct Ending {
  bool timedOut = false;   // killed at the deadline
  bool signalled = false;  // a signal ended it
  int code = -1;           // its exit status, or the signal's number
  // "exit code 0", "signal 11 (Segmentation fault)", "no end within the limit (killed)"
  std::string describe() const;
  bool clean() const { return !timedOut && !signalled && code == 0; }
};

// A program a journey starts (the app, a stand-in server, the X server and its window manager),
// its standard output and error on one pipe, stopped by its pid when it goes. It also dies with
// the runner, should the runner die first.
class Process {
 public:
  // Starts `argv` with the runner's environment changed by `env` (a value of "" removes the
  // variable); started() is false when it could not be.
  Process(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line it writes, without the newline; none once it ended or at the deadline.
  std::optional<std::string> readLine(Clock::time_point deadline);
  // Waits for its end, gathering what it writes, until the deadline, where it is killed.
  Ending waitForEnd(Clock::time_point deadline);
  // Everything it wrote so far.
  const std::string& output() const { return output_; }
  // Whether it is still running.
  bool running();
  // Asks it to end (SIGTERM), kills it when it has not ended within a few seconds, and waits.
  void stop();

 private:
  // Waits at most `waitMs` for output or its end, and takes what it wrote.
  void pump(int waitMs);
  bool reap(bool wait);

  pid_t pid_ = -1;
  int pipe_ = -1;
  int pidfd_ = -1;
  std::string output_;
  std::size_t lineStart_ = 0;  // where readLine goes on
  std::optional<Ending> ending_;
};

}  // namespace journey
