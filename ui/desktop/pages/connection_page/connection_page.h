#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/peer_model/peer.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace marovane::ui {

class ConnectionPageState;
class OnlineStatusWidget;
class PeerTabPage;
class PeerTabViews;
class WindowContext;

// The suggestion panel's height for n suggestions: 52 for one, 146 for three, 193 for four,
// n × 50 otherwise, at most 200.
int suggestionPanelHeight(int count);

// The home tab's right pane: the card in which the user types a remote ID and connects (with the
// options menu and its "Request approval" submenu), the suggestions under the field, the peer
// tabs' pane and, unless the build is outgoing-only, the service status line. When the page first
// shows in a window where nothing has the keys yet, the ID field takes them, so that an ID can be
// typed at once.
class ConnectionPage : public QWidget {
  Q_OBJECT
 public:
  explicit ConnectionPage(WindowContext& context, QWidget* parent = nullptr);
  ~ConnectionPage() override;

  ConnectionPageState& state() { return *state_; }
  QLineEdit* idField() const { return idField_; }
  // The suggestions shown now; empty while the panel is hidden.
  const QList<Peer>& shownSuggestions() const { return shown_; }
  bool suggestionsVisible() const;
  // The peer tabs: their bar and the current tab's content.
  PeerTabPage* peerTabPage() const { return peerTabPage_; }
  PeerTabViews* peerTabViews() const;
  // Opens the options menu at a point of the page.
  QMenu* openOptionsMenu(const QPoint& at);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct ConnectFlags {
    bool isFileTransfer = false;
    bool isViewCamera = false;
    bool isTerminal = false;
    bool isTcpTunneling = false;
  };
  void onConnect(ConnectFlags flags, const QString& loginMethod = {});
  void onTextEdited(const QString& text);
  // The field's hint shows while the field has no focus.
  void showIdHint(bool focused);
  void showSuggestions();
  void choose(const Peer& peer);
  void rebuild();

  WindowContext& context_;
  std::unique_ptr<ConnectionPageState> state_;
  QLineEdit* idField_ = nullptr;
  QToolButton* optionsButton_ = nullptr;
  // Where the pointer last went down on the options button, until the menu opens there.
  std::optional<QPoint> optionsPress_;
  QWidget* panel_ = nullptr;
  QScrollArea* panelList_ = nullptr;
  QList<Peer> shown_;
  PeerTabPage* peerTabPage_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace marovane::ui
