#include "service/testing/daemon_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace marovane::service::testing {
namespace {

constexpr int kReadyWaitMs = 10'000;  // a bound for a broken daemon, never reached otherwise

std::vector<char*> c_args(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

bool pid_file_names(const std::filesystem::path& path, pid_t pid) {
  std::ifstream in(path);
  std::string content;
  return in && std::getline(in, content) && content == std::to_string(pid);
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, std::optional<uid_t> as_uid) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  auto args = c_args(argv);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    if (as_uid && (::setgid(*as_uid) != 0 || ::setuid(*as_uid) != 0)) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ProgramRun run;
  char buffer[4096];
  // A program that never ends (a daemon that took over the socket) is killed at the bound, so
  // the test fails on its expectations instead of hanging.
  for (;;) {
    pollfd readable{pipe_fds[0], POLLIN, 0};
    if (::poll(&readable, 1, kReadyWaitMs) <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

DaemonHarness::DaemonHarness() {
  std::string pattern = "/tmp/mvd-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  root_ = pattern;
  // Other users' peers must reach the socket folder and the bundle.
  std::filesystem::permissions(root_, std::filesystem::perms(0755));
  std::filesystem::create_directories(root_ / "tmp");
  std::filesystem::permissions(root_ / "tmp", std::filesystem::perms(01777));
  bundle_ = root_ / "Applications/Marovane.app/Contents/MacOS";
  std::filesystem::create_directories(bundle_);
  for (auto dir = bundle_; dir != root_; dir = dir.parent_path()) {
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
  }
  std::filesystem::copy_file(MAROVANE_SERVICE_BINARY, daemon());
  std::filesystem::copy_file(MAROVANE_IPC_SEND_BINARY, sibling_client());
  ::setenv("MAROVANE_ROOT", root_.c_str(), 1);
}

DaemonHarness::~DaemonHarness() {
  stop();
  ::unsetenv("MAROVANE_ROOT");
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path DaemonHarness::foreign_client() { return MAROVANE_IPC_SEND_BINARY; }

bool DaemonHarness::start(std::optional<rlim_t> descriptor_limit) {
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(watch, (root_ / "tmp").c_str(), IN_CREATE);
  const std::vector<std::string> argv{daemon().string()};
  auto args = c_args(argv);
  pid_ = ::fork();
  if (pid_ == 0) {
    if (descriptor_limit) {
      const rlimit limit{*descriptor_limit, *descriptor_limit};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  bool watching_dir = false;
  bool ready = false;
  for (;;) {
    if (!watching_dir && std::filesystem::exists(socket_dir())) {
      ::inotify_add_watch(watch, socket_dir().c_str(), IN_CLOSE_WRITE);
      watching_dir = true;
    }
    if (pid_file_names(socket_path().string() + ".pid", pid_)) {
      ready = true;
      break;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    pollfd event{watch, POLLIN, 0};
    const int woken = ::poll(&event, 1, kReadyWaitMs);
    if (woken == 0 || (woken < 0 && errno != EINTR)) break;
    char drain[4096];
    while (::read(watch, drain, sizeof drain) > 0) {
    }
  }
  ::close(watch);
  return ready;
}

int DaemonHarness::start_again() const { return run_program({daemon().string()}).exit_status; }

void DaemonHarness::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

ProgramRun DaemonHarness::send(const std::filesystem::path& client, const std::string& json,
                               std::optional<uid_t> as_uid) const {
  return run_program({client.string(), socket_path().string(), json}, as_uid);
}

ProgramRun DaemonHarness::send_without_reading(const std::filesystem::path& client, const std::string& json,
                                               unsigned count) const {
  return run_program({client.string(), "--pipeline", std::to_string(count), socket_path().string(), json});
}

std::size_t DaemonHarness::open_descriptors() const {
  std::error_code error;
  const std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid_) + "/fd", error);
  return error ? 0 : static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

std::string DaemonHarness::log() const {
  std::string all;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(log_folder(), error)) {
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

}  // namespace marovane::service::testing
