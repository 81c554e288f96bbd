#include "process/posix_command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace vqx::process {

namespace {

using Clock = std::chrono::steady_clock;

// Closes a descriptor once; -1 means nothing to close.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

bool open_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  // Close-on-exec so that no other child started meanwhile inherits our ends.
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return true;
}

std::string errno_text(int error) { return std::strerror(error); }

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return 0;
  return left.count() > 60'000 ? 60'000 : static_cast<int>(left.count());
}

// Reads what is available; returns false once the writer has closed its end.
bool drain(int fd, std::string& into) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

CommandResult from_wait_status(int status, std::string out, std::string err) {
  if (WIFEXITED(status)) return CommandResult::exited(WEXITSTATUS(status), std::move(out), std::move(err));
  CommandResult result;
  result.status = CommandResult::Status::Signalled;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = std::move(out);
  result.err = std::move(err);
  return result;
}

pid_t wait_for(pid_t pid, int* status, int options) {
  for (;;) {
    const pid_t got = ::waitpid(pid, status, options);
    if (got >= 0 || errno != EINTR) return got;
  }
}

CommandResult kill_after_timeout(pid_t pid, std::string out, std::string err) {
  ::kill(pid, SIGKILL);
  int status = 0;
  wait_for(pid, &status, 0);
  CommandResult result;
  result.status = CommandResult::Status::TimedOut;
  result.out = std::move(out);
  result.err = std::move(err);
  return result;
}

}  // namespace

CommandResult PosixCommandRunner::run(const Command& command) const {
  if (!command.program.is_absolute()) {
    return CommandResult::failed_to_start("program path is not absolute: " + command.program.string());
  }
  Pipe out_pipe;
  Pipe err_pipe;
  if (!open_pipe(out_pipe) || !open_pipe(err_pipe)) return CommandResult::failed_to_start(errno_text(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write.get(), STDERR_FILENO);

  const std::string program = command.program.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawn_error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  out_pipe.write.reset();
  err_pipe.write.reset();
  if (spawn_error != 0) return CommandResult::failed_to_start(errno_text(spawn_error));

  const auto deadline = Clock::now() + command.timeout;
  std::string out;
  std::string err;
  bool out_open = true;
  bool err_open = true;
  while (out_open || err_open) {
    std::array<pollfd, 2> fds{{{out_open ? out_pipe.read.get() : -1, POLLIN, 0},
                               {err_open ? err_pipe.read.get() : -1, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return kill_after_timeout(pid, std::move(out), std::move(err));
    if (out_open && fds[0].revents != 0) out_open = drain(out_pipe.read.get(), out);
    if (err_open && fds[1].revents != 0) err_open = drain(err_pipe.read.get(), err);
  }

  // Both outputs are closed; the program may still be running without them.
  for (;;) {
    int status = 0;
    const pid_t got = wait_for(pid, &status, WNOHANG);
    if (got == pid) return from_wait_status(status, std::move(out), std::move(err));
    if (got < 0) return CommandResult::failed_to_start(errno_text(errno));
    if (remaining_ms(deadline) == 0) return kill_after_timeout(pid, std::move(out), std::move(err));
    ::poll(nullptr, 0, 5);
  }
}

}  // namespace vqx::process
