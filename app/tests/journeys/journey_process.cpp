#include "journey_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vqx_common/testing/child_process.h"

namespace journey {

namespace {

constexpr int kPollMs = 100;
constexpr auto kStopGrace = std::chrono::seconds(5);

int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return int(std::clamp<long long>(left, 0, kPollMs));
}

}  // namespace

std::string Ending::describe() const {
  if (timedOut) return "no end within the limit (killed)";
  if (signalled) return "signal " + std::to_string(code) + " (" + ::strsignal(code) + ")";
  return "exit code " + std::to_string(code);
}

Process::Process(std::vector<std::string> argv, const std::map<std::string, std::string>& env) {
  std::vector<std::string> envTexts = vqx::testing::environment_with(env);
  std::vector<char*> argvPointers = vqx::testing::pointers(argv);
  std::vector<char*> envPointers = vqx::testing::pointers(envTexts);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    return;
  }
  pid_ = pid;
  pipe_ = ends[0];
  ::fcntl(pipe_, F_SETFL, ::fcntl(pipe_, F_GETFL) | O_NONBLOCK);
  // Readable once it ended: the waits below wait on its end, not on a clock.
  pidfd_ = int(::syscall(SYS_pidfd_open, pid, 0));
}

Process::~Process() {
  stop();
  if (pipe_ >= 0) ::close(pipe_);
  if (pidfd_ >= 0) ::close(pidfd_);
}

void Process::pump(int waitMs) {
  pollfd entries[2];
  nfds_t count = 0;
  if (pipe_ >= 0) entries[count++] = {pipe_, POLLIN, 0};
  if (pidfd_ >= 0) entries[count++] = {pidfd_, POLLIN, 0};
  if (count == 0) {
    ::poll(nullptr, 0, waitMs);  // neither pipe nor pid descriptor: only the deadline is left
    return;
  }
  if (::poll(entries, count, waitMs) <= 0 || pipe_ < 0 || entries[0].revents == 0) return;
  char block[8192];
  while (true) {
    const ssize_t got = ::read(pipe_, block, sizeof block);
    if (got > 0) {
      output_.append(block, std::size_t(got));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // Every holder of the pipe's other end closed it.
    ::close(pipe_);
    pipe_ = -1;
    return;
  }
}

bool Process::reap(bool wait) {
  if (ending_) return true;
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (got != pid_) return false;
  Ending ending;
  ending.signalled = WIFSIGNALED(status);
  ending.code = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  ending_ = ending;
  return true;
}

bool Process::running() { return pid_ > 0 && !reap(false); }

std::optional<std::string> Process::readLine(Clock::time_point deadline) {
  while (true) {
    const std::size_t newline = output_.find('\n', lineStart_);
    if (newline != std::string::npos) {
      std::string line = output_.substr(lineStart_, newline - lineStart_);
      lineStart_ = newline + 1;
      return line;
    }
    if (Clock::now() >= deadline || (pipe_ < 0 && !running())) return std::nullopt;
    pump(msUntil(deadline));
  }
}

Ending Process::waitForEnd(Clock::time_point deadline) {
  while (!reap(false)) {
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      reap(true);
      ending_->timedOut = true;
      break;
    }
    pump(msUntil(deadline));
  }
  // What it wrote last; its own children may keep the pipe open, so no waiting for its close.
  pump(0);
  return ending_.value_or(Ending{});
}

void Process::stop() {
  if (pid_ <= 0 || reap(false)) return;
  ::kill(pid_, SIGTERM);
  const Clock::time_point limit = Clock::now() + kStopGrace;
  while (!reap(false)) {
    if (Clock::now() >= limit) {
      ::kill(pid_, SIGKILL);
      reap(true);
      return;
    }
    pump(kPollMs);
  }
}

}  // namespace journey
