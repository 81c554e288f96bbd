#pragma once

#include <optional>

#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

// A terminal tab's key: the peer ID, "_" and the terminal number. Peer IDs may hold "_"
// themselves, so the key splits at its last one.
struct TerminalTabKey {
  QString peerId;
  int terminalId = 0;
};
QString terminalTabKey(const QString& peerId, int terminalId);
// None (and a log line) for a key without a peer part before its last "_" or without a number.
std::optional<TerminalTabKey> parseTerminalTabKey(const QString& key);

// The tab page of a terminal window: one tab per remote terminal, several per peer. The multi-
// window manager asks each terminal window "active_session" before it opens a new one, so only
// the window whose selected tab shows the peer takes the request.
class TerminalTabPage final : public SessionTabPage {
  Q_OBJECT
 public:
  TerminalTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                  QWidget* parent = nullptr);

  int nextTerminalId() const { return nextTerminalId_; }

 private:
  // Adds the terminal's tab; without a number the next free one is used and counted.
  void addTerminal(const QJsonObject& sessionArguments, std::optional<int> terminalId);
  QCoro::Task<void> onNewTerminal(SessionRequest request);
  QCoro::Task<bool> onActiveSession(QString peerId);
  // Reopens the terminals the peer kept, in a window that already shows the peer.
  void restoreSessions(const TerminalRestore& request);
  // closeConnection's way out of a terminal window: every tab goes, then the window itself.
  void closeWindowFromConnection();

  int nextTerminalId_ = 1;
};

}  // namespace marovane::ui
