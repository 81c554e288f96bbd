#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vqx::testing {

// The test's environment changed by `changes` (a value of "" removes the variable), as the
// KEY=VALUE texts a new program is given.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes);
// The texts' C strings, ended by a null, for exec's argv and envp; valid while the texts live.
std::vector<char*> pointers(std::vector<std::string>& texts);

// A program a test starts (a proxy, a stand-in server) and stops by its pid when it goes.
class ChildProcess {
 public:
  // Starts `argv` with the test's environment changed by `env` (a value of "" removes the
  // variable); its standard output can be read line by line, its standard error is dropped.
  ChildProcess(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line of its output without the newline; "" at the end of the output.
  std::string read_line();
  // Waits for it to end by itself; its exit status, -1 when a signal ended it.
  int wait_for_exit();
  // Ends it at once with SIGKILL, as a crash would, and waits until it has gone.
  void kill_hard();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  long peak_rss_kib = 0;  // the largest resident set the program had
};

// Runs a program to its end with the environment changed by `env` and collects its output.
ToolRun run_tool(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {});

// A TCP port on 127.0.0.1, below the kernel's ephemeral range, that nothing holds at the moment of
// the call; 0 when none is found.
unsigned short free_loopback_port();

// Whether something accepts TCP connections on 127.0.0.1:`port` before `limit` passes; tries
// again at once after each refusal.
bool wait_until_accepting(unsigned short port, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A new empty folder under the temporary directory, for a HOME or a program's files.
std::string make_temp_folder(const std::string& prefix);

}  // namespace vqx::testing
