#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs the real daemon under a temporary root, from a bundle of its own: the daemon and the
// `ipc_send` client copied into <root>/Applications/Marovane.app/Contents/MacOS, the client
// under the app's name so that it is the daemon's bundle sibling.
namespace marovane::service::testing {

struct ProgramRun {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string out;
};

// Runs a program to its end, optionally switched to another uid first, capturing its output.
ProgramRun run_program(const std::vector<std::string>& argv, std::optional<uid_t> as_uid = std::nullopt);

class DaemonHarness {
 public:
  DaemonHarness();
  ~DaemonHarness();
  DaemonHarness(const DaemonHarness&) = delete;
  DaemonHarness& operator=(const DaemonHarness&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path socket_dir() const { return root_ / "tmp/Marovane-service"; }
  std::filesystem::path socket_path() const { return socket_dir() / "ipc_service"; }
  std::filesystem::path daemon() const { return bundle_ / "service"; }
  std::filesystem::path sibling_client() const { return bundle_ / "Marovane"; }
  // The client where the build put it: another executable than the daemon's.
  static std::filesystem::path foreign_client();
  std::filesystem::path preferences() const {
    return root_ / "var/root/Library/Preferences/com.tolbryn.Marovane";
  }

  // Starts the daemon and returns once its pid file is written (it is then listening);
  // false when it ended first or did not get there in time. `descriptor_limit` caps the
  // descriptors it may hold open (RLIMIT_NOFILE).
  bool start(std::optional<rlim_t> descriptor_limit = std::nullopt);
  // Runs a second daemon to its end; its exit status.
  int start_again() const;
  void stop();
  pid_t pid() const { return pid_; }

  // ipc_send from `client` to the daemon's socket.
  ProgramRun send(const std::filesystem::path& client, const std::string& json,
                  std::optional<uid_t> as_uid = std::nullopt) const;

  // ipc_send from `client` sending `json` `count` times without reading anything, then
  // closing: a peer that pipelined its requests and left.
  ProgramRun send_without_reading(const std::filesystem::path& client, const std::string& json,
                                  unsigned count) const;

  // How many descriptors the daemon holds open now.
  std::size_t open_descriptors() const;

  std::filesystem::path log_folder() const { return root_ / "var/root/Library/Logs/Marovane/service"; }
  // Every line of the daemon's log files so far.
  std::string log() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path bundle_;
  pid_t pid_ = -1;
};

}  // namespace marovane::service::testing
