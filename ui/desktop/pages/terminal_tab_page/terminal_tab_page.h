#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <set>

#include "desktop/pages/terminal_tab_page/terminal_tab_keys.h"
#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class TerminalClipboardNotices;
struct TerminalClipboardSource;

// The tab page of a terminal window: one tab per remote terminal, several per peer sharing the
// peer's terminal session. It names the tabs, opens further terminals (by the user, or to restore
// those the peer kept), decides whether closing a tab or the window also closes the remote
// terminals ("terminal-persistent"), answers the other windows, takes the window's shortcuts and
// shows the tab menu and the clipboard notice. The multi-window manager asks each terminal window
// "active_session" before it opens a new one, so only the window whose selected tab shows the
// peer takes the request.
class TerminalTabPage final : public SessionTabPage {
  Q_OBJECT
 public:
  TerminalTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                  QWidget* parent = nullptr);
  ~TerminalTabPage() override;

  int nextTerminalId() const { return nextTerminalId_; }
  bool isClosingAll() const { return isClosingAll_; }
  TerminalClipboardNotices& clipboardNotices() { return *notices_; }

  QCoro::Task<bool> onWindowCloseButton() override;
  // The tab's close button and Command+W.
  QCoro::Task<void> closeTab(QString key);
  // Every tab at once; remote terminals are kept when persistence is on, and at most 4 s are
  // spent waiting for the closes.
  QCoro::Task<void> closeAllTabs();
  // A new terminal for the peer of the selected tab (Command+T, the add button).
  void addNewTerminalForCurrentPeer();
  // Handles a key press of this window before the focused terminal; true when taken.
  bool handleWindowKey(int qtKey, Qt::KeyboardModifiers modifiers);
  // Shows the tab menu of the tab with that key at a global position; null for a key that names no terminal.
  QWidget* showTabMenu(const QString& key, QPoint globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct NewTab {
    QJsonObject arguments;
    int terminalId = 0;
  };
  void addTerminalTab(const QJsonObject& sessionArguments, int terminalId);
  // A terminal for a peer that has a tab here; the counter moves past a given ID.
  void addNewTerminal(const QString& peerId, std::optional<int> terminalId = std::nullopt);
  QCoro::Task<void> onNewTerminal(SessionRequest request);
  QCoro::Task<bool> onActiveSession(QString peerId);
  QCoro::Task<void> restoreSessions(TerminalRestore request);
  QCoro::Task<void> closeTerminalSessionIfNeeded(QString key, std::optional<int> peerTabCount, bool persistAll);
  QCoro::Task<bool> auditNoteCancelled(QString key);
  QCoro::Task<void> closeWindowFromConnection();
  int tabCountOfPeer(const QString& peerId) const;
  QString tabLabel(const QString& peerId, int terminalId);
  void onTabSelected(const QString& key);
  void onTabRemoved(const QString& key);
  bool canHandleClipboardRequest();

  int nextTerminalId_ = 1;
  std::set<QString> closingTabs_;
  bool isClosingAll_ = false;
  TerminalClipboardNotices* notices_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
