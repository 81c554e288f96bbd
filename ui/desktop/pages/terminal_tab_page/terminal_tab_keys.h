#pragma once

#include <QString>
#include <optional>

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
// The key's peer part without a log line; none when the key has none.
std::optional<QString> terminalTabPeer(const QString& key);

// What a key press means to a terminal window, before the focused terminal sees it.
enum class TerminalWindowKeyAction { none, newTerminal, closeSelectedTab, previousTab, nextTab, selectTab };
struct TerminalWindowKey {
  TerminalWindowKeyAction action = TerminalWindowKeyAction::none;
  // For selectTab: the tab's index.
  int index = 0;
  // The key is taken from the terminal.
  bool handled = false;
};
// Command+T, Command+W (with more than one tab), Option+Left/Right and Command+1..9 (a tab that
// exists); `command` is the Command key, `option` the Option key.
TerminalWindowKey terminalWindowKey(int qtKey, bool command, bool option, bool shift, int tabCount, int selected);

}  // namespace marovane::ui
