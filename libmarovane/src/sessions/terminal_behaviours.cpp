// The terminals of terminal sessions: each one a shell of the peer in a pseudo-terminal.

#include "behaviours/define.h"
#include "sessions/session_registry.h"
#include "sessions/terminal_shells.h"

namespace marovane::standin {

namespace {

// Only a terminal session has terminals; the others answer and nothing happens.
std::optional<std::string> terminalSessionPeer(const std::string& sessionId) {
  if (SessionRegistry::instance().kindOf(sessionId) != SessionKind::kTerminal) return std::nullopt;
  return SessionRegistry::instance().peerIdOf(sessionId);
}

}  // namespace

void defineSessionTerminals() {
  define<Op::session_open_terminal>([](const auto& args) -> Json {
    if (auto peer = terminalSessionPeer(args.sessionId)) {
      TerminalShells::instance().open(args.sessionId, *peer, args.terminalId, args.rows, args.cols);
    }
    return nullptr;
  });
  define<Op::session_send_terminal_input>([](const auto& args) -> Json {
    TerminalShells::instance().input(args.sessionId, args.terminalId, args.data);
    return nullptr;
  });
  define<Op::session_resize_terminal>([](const auto& args) -> Json {
    TerminalShells::instance().resize(args.sessionId, args.terminalId, args.rows, args.cols);
    return nullptr;
  });
  define<Op::session_close_terminal>([](const auto& args) -> Json {
    TerminalShells::instance().close(args.sessionId, args.terminalId);
    return nullptr;
  });
}

}  // namespace marovane::standin
