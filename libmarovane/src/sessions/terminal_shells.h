#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marovane::standin {

// The peer's terminals: a real shell per terminal of a terminal session, each in a
// pseudo-terminal of its own with TERM=xterm-256color, started in the peer's home. Output goes
// to the session as "data" events (Base64, never split inside a UTF-8 sequence); a shell that
// exits sends "closed" with its status. A shell of a session that ends while
// "terminal-persistent" is on keeps running with its last 64 KiB of output; the peer's next
// terminal session lists it in "persistent_sessions" and opening it attaches with that output
// replayed.
//
// Exports (UI threads) and the shells' reader threads share it; `mutex_` guards the map and
// each shell's attachment and kept output.
class TerminalShells {
 public:
  static TerminalShells& instance();
  ~TerminalShells();

  static constexpr std::size_t kKeptOutput = 64 * 1024;

  // Answers nothing; the outcome comes as the "opened" event.
  void open(const std::string& sessionId, const std::string& peerId, std::int32_t terminalId, std::uint32_t rows,
            std::uint32_t cols);
  void input(const std::string& sessionId, std::int32_t terminalId, const std::string& data);
  void resize(const std::string& sessionId, std::int32_t terminalId, std::uint32_t rows, std::uint32_t cols);
  // Hangs up the shell's process group; no "closed" follows.
  void close(const std::string& sessionId, std::int32_t terminalId);
  // The session ended: its shells are kept (persistent) or hung up.
  void sessionClosed(const std::string& sessionId, bool persistent);
  // Hangs up every shell (the core starts afresh).
  void clear();

  // The IDs of the peer's shells that no session shows, ascending.
  std::vector<std::int32_t> kept(const std::string& peerId);

 private:
  struct Shell {
    std::string peerId;
    std::int32_t terminalId = 0;
    pid_t pid = -1;
    int master = -1;
    int wake = -1;  // an eventfd that ends the reader
    std::optional<std::string> sessionId;  // none while kept
    bool hungUp = false;
    std::string keptOutput;
    std::string partial;  // the start of a UTF-8 sequence that the next read completes
  };
  using Key = std::pair<std::string, std::int32_t>;  // peer ID, terminal ID

  TerminalShells() = default;
  std::shared_ptr<Shell> find(const std::string& sessionId, std::int32_t terminalId);  // the caller holds mutex_
  std::shared_ptr<Shell> spawn(const std::string& peerId, std::int32_t terminalId, std::uint32_t rows,
                               std::uint32_t cols, std::string* error);
  void readLoop(std::shared_ptr<Shell> shell);
  void hangUp(const std::shared_ptr<Shell>& shell);  // the caller holds mutex_

  std::mutex mutex_;
  std::map<Key, std::shared_ptr<Shell>> shells_;
};

}  // namespace marovane::standin
