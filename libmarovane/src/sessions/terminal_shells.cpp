#include "sessions/terminal_shells.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "behaviours/test_configuration.h"
#include "sessions/peer_flow.h"
#include "sessions/session_streams.h"
#include "standin/post_worker.h"

extern char** environ;

namespace marovane::standin {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kReadSize = 4096;
constexpr int kWriteWaitMs = 1000;
constexpr int kReapAttempts = 50;

// Readers still running; clear() waits for them.
std::mutex readersMutex;
std::condition_variable readersDone;
int liveReaders = 0;

Json terminalEvent(std::int32_t terminalId, const char* type) {
  return Json{{"name", "terminal_response"}, {"type", type}, {"terminal_id", terminalId}};
}

Json dataEvent(std::int32_t terminalId, const std::string& bytes) {
  Json event = terminalEvent(terminalId, "data");
  event["data"] = vqx::encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return event;
}

// Posts the event to every open stream of the session, after whatever was posted before it.
void postLater(const std::string& sessionId, const Json& event) {
  PostWorker::instance().submit([sessionId, text = event.dump()] {
    for (std::int64_t port : SessionStreams::instance().ports(sessionId)) postItem(port, eventItem(text));
  });
}

// How many bytes at the end of `bytes` begin a UTF-8 sequence that is not complete yet.
std::size_t incompleteTail(const std::string& bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
    const auto c = static_cast<unsigned char>(bytes[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = 1;
    if ((c & 0xE0) == 0xC0) length = 2;
    else if ((c & 0xF0) == 0xE0) length = 3;
    else if ((c & 0xF8) == 0xF0) length = 4;
    return length > back ? back : 0;
  }
  return 0;
}

// Cuts the front of the kept output to its limit, at the start of a character.
void keepTail(std::string& kept, std::size_t limit) {
  if (kept.size() <= limit) return;
  std::size_t cut = kept.size() - limit;
  while (cut < kept.size() && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) ++cut;
  kept.erase(0, cut);
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

TerminalShells& TerminalShells::instance() {
  static auto* shells = new TerminalShells;  // outlives the reader threads at exit
  return *shells;
}

TerminalShells::~TerminalShells() = default;

std::shared_ptr<TerminalShells::Shell> TerminalShells::find(const std::string& sessionId, std::int32_t terminalId) {
  for (const auto& [key, shell] : shells_) {
    if (shell->terminalId == terminalId && shell->sessionId == sessionId) return shell;
  }
  return nullptr;
}

std::vector<std::int32_t> TerminalShells::kept(const std::string& peerId) {
  std::lock_guard lock(mutex_);
  std::vector<std::int32_t> ids;
  for (const auto& [key, shell] : shells_) {
    if (key.first == peerId && !shell->sessionId && !shell->hungUp) ids.push_back(key.second);
  }
  return ids;
}

std::shared_ptr<TerminalShells::Shell> TerminalShells::spawn(const std::string& peerId, std::int32_t terminalId,
                                                             std::uint32_t rows, std::uint32_t cols,
                                                             std::string* error) {
  const auto configuration = testConfiguration();
  const std::string program = configuration->peer.shell;
  std::string root = configuration->peer.fileRoot;
  if (root.empty()) root = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/";
  // Everything the child needs is made before the fork: it runs nothing but async-signal-safe
  // calls until its exec.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TERM=", 5) != 0) environment.emplace_back(*entry);
  }
  environment.emplace_back("TERM=xterm-256color");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    *error = std::string("cannot start a terminal: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
    if (chdir(root.c_str()) != 0) _exit(126);
    closefrom(3);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  auto shell = std::make_shared<Shell>();
  shell->peerId = peerId;
  shell->terminalId = terminalId;
  shell->pid = pid;
  shell->master = master;
  shell->wake = eventfd(0, EFD_CLOEXEC);
  return shell;
}

void TerminalShells::open(const std::string& sessionId, const std::string& peerId, std::int32_t terminalId,
                          std::uint32_t rows, std::uint32_t cols) {
  std::lock_guard lock(mutex_);
  const Key key{peerId, terminalId};
  auto persistentSessions = [&](std::int32_t except) {
    Json ids = Json::array();
    for (const auto& [other, shell] : shells_) {
      if (other.first == peerId && other.second != except && !shell->sessionId && !shell->hungUp) ids.push_back(other.second);
    }
    return ids;
  };
  if (auto it = shells_.find(key); it != shells_.end() && !it->second->hungUp && it->second->sessionId == sessionId) {
    // Asked again by the session that shows it (a reconnect): it is open, nothing is replayed.
    Json opened = terminalEvent(terminalId, "opened");
    opened["success"] = true;
    opened["message"] = "Terminal already open";
    opened["service_id"] = "shell-" + std::to_string(it->second->pid);
    opened["persistent_sessions"] = persistentSessions(terminalId);
    postLater(sessionId, opened);
    return;
  }
  if (auto it = shells_.find(key); it != shells_.end() && !it->second->hungUp) {
    // A kept terminal, or one another session showed: this session shows it now, with what it
    // printed meanwhile.
    const std::shared_ptr<Shell>& shell = it->second;
    shell->sessionId = sessionId;
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(shell->master, TIOCSWINSZ, &size);
    Json opened = terminalEvent(terminalId, "opened");
    opened["success"] = true;
    opened["message"] = "Reconnected to existing terminal";
    opened["service_id"] = "shell-" + std::to_string(shell->pid);
    opened["replay_terminal_output"] = true;
    opened["persistent_sessions"] = persistentSessions(terminalId);
    postLater(sessionId, opened);
    const std::string replay = shell->keptOutput.substr(0, shell->keptOutput.size() - shell->partial.size());
    if (!replay.empty()) postLater(sessionId, dataEvent(terminalId, replay));
    return;
  }
  std::string error;
  std::shared_ptr<Shell> shell = spawn(peerId, terminalId, rows, cols, &error);
  Json opened = terminalEvent(terminalId, "opened");
  opened["success"] = shell != nullptr;
  if (!shell) {
    opened["message"] = error;
    postLater(sessionId, opened);
    return;
  }
  shell->sessionId = sessionId;
  shells_[key] = shell;
  opened["message"] = "Terminal opened";
  opened["service_id"] = "shell-" + std::to_string(shell->pid);
  opened["persistent_sessions"] = persistentSessions(terminalId);
  postLater(sessionId, opened);
  {
    std::lock_guard readers(readersMutex);
    ++liveReaders;
  }
  std::thread([this, shell] { readLoop(shell); }).detach();
}

void TerminalShells::readLoop(std::shared_ptr<Shell> shell) {
  char buffer[kReadSize];
  while (true) {
    pollfd fds[2] = {{shell->master, POLLIN, 0}, {shell->wake, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    if (fds[0].revents == 0) continue;
    const ssize_t count = read(shell->master, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;  // the shell's side is gone
    std::lock_guard lock(mutex_);
    shell->keptOutput.append(buffer, std::size_t(count));
    keepTail(shell->keptOutput, kKeptOutput);
    std::string text = shell->partial;
    text.append(buffer, std::size_t(count));
    const std::size_t tail = incompleteTail(text);
    shell->partial = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    if (!text.empty() && shell->sessionId) postLater(*shell->sessionId, dataEvent(shell->terminalId, text));
  }
  // Reaped here; a shell that ignores the hang-up is killed after a while.
  int status = 0;
  pid_t reaped = 0;
  for (int attempt = 0; attempt < kReapAttempts && reaped == 0; ++attempt) {
    reaped = waitpid(shell->pid, &status, WNOHANG);
    if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (reaped == 0) {
    kill(-shell->pid, SIGKILL);
    reaped = waitpid(shell->pid, &status, 0);
  }
  {
    std::lock_guard lock(mutex_);
    if (!shell->hungUp && shell->sessionId) {
      Json closed = terminalEvent(shell->terminalId, "closed");
      closed["exit_code"] = reaped > 0 ? exitCodeOf(status) : 0;
      postLater(*shell->sessionId, closed);
    }
    const Key key{shell->peerId, shell->terminalId};
    if (auto it = shells_.find(key); it != shells_.end() && it->second == shell) shells_.erase(it);
  }
  ::close(shell->master);
  ::close(shell->wake);
  std::lock_guard readers(readersMutex);
  --liveReaders;
  readersDone.notify_all();
}

void TerminalShells::input(const std::string& sessionId, std::int32_t terminalId, const std::string& data) {
  int master = -1;
  {
    std::lock_guard lock(mutex_);
    if (auto shell = find(sessionId, terminalId)) master = shell->master;
  }
  if (master < 0) return;
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t count = write(master, data.data() + written, data.size() - written);
    if (count > 0) {
      written += std::size_t(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      pollfd out{master, POLLOUT, 0};
      if (poll(&out, 1, kWriteWaitMs) > 0) continue;
    }
    return;  // the shell takes no more input
  }
}

void TerminalShells::resize(const std::string& sessionId, std::int32_t terminalId, std::uint32_t rows,
                            std::uint32_t cols) {
  std::lock_guard lock(mutex_);
  auto shell = find(sessionId, terminalId);
  if (!shell) return;
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(shell->master, TIOCSWINSZ, &size);
}

void TerminalShells::hangUp(const std::shared_ptr<Shell>& shell) {
  if (shell->hungUp) return;
  shell->hungUp = true;
  shell->sessionId.reset();
  kill(-shell->pid, SIGHUP);
  kill(-shell->pid, SIGCONT);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = write(shell->wake, &one, sizeof one);
  const Key key{shell->peerId, shell->terminalId};
  if (auto it = shells_.find(key); it != shells_.end() && it->second == shell) shells_.erase(it);
}

void TerminalShells::close(const std::string& sessionId, std::int32_t terminalId) {
  std::lock_guard lock(mutex_);
  if (auto shell = find(sessionId, terminalId)) hangUp(shell);
}

void TerminalShells::sessionClosed(const std::string& sessionId, bool persistent) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Shell>> shown;
  for (const auto& [key, shell] : shells_) {
    if (shell->sessionId == sessionId) shown.push_back(shell);
  }
  for (const auto& shell : shown) {
    if (persistent) {
      shell->sessionId.reset();
    } else {
      hangUp(shell);
    }
  }
}

void TerminalShells::clear() {
  {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Shell>> all;
    for (const auto& [key, shell] : shells_) all.push_back(shell);
    for (const auto& shell : all) hangUp(shell);
  }
  // Each reader ends at once and reaps its shell.
  std::unique_lock readers(readersMutex);
  readersDone.wait_for(readers, std::chrono::seconds(5), [] { return liveReaders == 0; });
}

}  // namespace marovane::standin
