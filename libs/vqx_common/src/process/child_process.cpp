#include "process/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace vqx::process {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

const char* signal_name(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGKILL: return "SIGKILL";
    case SIGUSR1: return "SIGUSR1";
    case SIGSEGV: return "SIGSEGV";
    case SIGUSR2: return "SIGUSR2";
    case SIGPIPE: return "SIGPIPE";
    case SIGALRM: return "SIGALRM";
    case SIGTERM: return "SIGTERM";
    case SIGCHLD: return "SIGCHLD";
    case SIGCONT: return "SIGCONT";
    case SIGSTOP: return "SIGSTOP";
    case SIGTSTP: return "SIGTSTP";
    case SIGTTIN: return "SIGTTIN";
    case SIGTTOU: return "SIGTTOU";
    case SIGURG: return "SIGURG";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGVTALRM: return "SIGVTALRM";
    case SIGPROF: return "SIGPROF";
    case SIGWINCH: return "SIGWINCH";
    case SIGIO: return "SIGIO";
    case SIGSYS: return "SIGSYS";
    default: return nullptr;
  }
}

ExitStatus status_of(int raw) {
  ExitStatus status;
  if (WIFSIGNALED(raw)) {
    status.signalled = true;
    status.signal = WTERMSIG(raw);
    status.core_dumped = WCOREDUMP(raw);
  } else {
    status.code = WEXITSTATUS(raw);
  }
  return status;
}

class PosixChild final : public Child {
 public:
  explicit PosixChild(pid_t pid) : pid_(pid) {}
  ~PosixChild() override = default;

  Result<std::optional<ExitStatus>, std::string> try_wait() override {
    if (status_) return status_;
    int raw = 0;
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done < 0) return errno_text(errno);
    if (done == 0) return std::optional<ExitStatus>();
    status_ = status_of(raw);
    return status_;
  }

  Result<void, std::string> kill() override {
    if (status_) return errno_text(ESRCH);  // reaped already: the pid may be another's now
    if (::kill(pid_, SIGKILL) != 0) return errno_text(errno);
    return {};
  }

  Result<ExitStatus, std::string> wait() override {
    if (status_) return *status_;
    int raw = 0;
    pid_t done = 0;
    do {
      done = ::waitpid(pid_, &raw, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0) return errno_text(errno);
    status_ = status_of(raw);
    return *status_;
  }

 private:
  pid_t pid_;
  std::optional<ExitStatus> status_;
};

class PosixSpawner final : public Spawner {
 public:
  Result<std::unique_ptr<Child>, std::string> spawn(const std::filesystem::path& program,
                                                    const std::vector<std::string>& args) const override {
    std::vector<std::string> owned;
    owned.push_back(program.string());
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, owned.front().c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return errno_text(error);
    return std::unique_ptr<Child>(std::make_unique<PosixChild>(pid));
  }
};

}  // namespace

std::string ExitStatus::text() const {
  if (!signalled) return "exit status: " + std::to_string(code);
  std::string text = "signal: " + std::to_string(signal);
  if (const char* name = signal_name(signal)) text += std::string(" (") + name + ")";
  if (core_dumped) text += " (core dumped)";
  return text;
}

const Spawner& system_spawner() {
  static const PosixSpawner spawner;
  return spawner;
}

}  // namespace vqx::process
