#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "common/widgets/peer_card/peer_card_delegate.h"
#include "common/widgets/peers_view/peer_matching.h"
#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_model.h"

class QLabel;
class QStackedLayout;

namespace marovane::ui {

class Peers;
class PeerCardView;
class ShownPeersModel;
class WindowContext;

// What a peer view asks of its window: the clock of its check loop, the online query, whether
// the public server is in use, the window's focus, translation and the option store.
struct PeersViewEnvironment {
  UiClock clock;
  std::function<void(const QStringList& ids)> queryOnlines;
  std::function<QCoro::Task<bool>()> isUsingPublicServer;
  // Calls the listener with true when the window gains the focus and false when it loses it;
  // answers the step that ends the listening (none when the window cannot be followed).
  std::function<std::function<void()>(std::function<void(bool focused)> listener)> followWindowFocus;
  std::function<QString(const QString&)> translate;
  std::function<void(const QString& key, const QString& value)> setLocalUiOption;

  // The window's bridge, clock and focus.
  static PeersViewEnvironment of(WindowContext& context);
};

// The translation key of the text an empty list shows, by its load event.
QString emptyPeersTip(const QString& loadEventName);

// One tab's peers as cards: the tab's list after the view's filter, the search text and the
// order, cut to the first 1,000, painted in the chosen layout by one card view. It tells the tab
// model which peers it shows, and asks the core which of the peers on screen are online: all
// shown peers at once after each load of the list, a changed set of cards on screen once it has
// been still for more than 1 s, and the same set again every 20 s (6 s off the public server)
// while the window has the focus, at most three times on the public server. The checks run as
// one loop on the window's clock, every 300 ms from the view's making; the view's end ends the
// loop at its next check.
class PeersView : public QWidget {
  Q_OBJECT
 public:
  using Clock = std::int64_t;  // ms since the epoch
  struct Setup {
    Peers& holder;
    PeerTabIndex tab;
    PeerMatching matching;
    PeerViewValues& values;
    PeerTabModel& tabModel;
    PeerCardContext card;
    // Connects to a card's peer (a double click).
    std::function<void(const Peer&)> connect;
    // The card kind's menu at a point of the screen; none opens nothing.
    std::function<void(const Peer&, QPoint globalPosition)> openMenu;
    PeersViewEnvironment environment;
  };

  explicit PeersView(Setup setup, QWidget* parent = nullptr);
  ~PeersView() override;

  PeerTabIndex tab() const { return tab_; }
  ShownPeersModel& shownModel() { return *model_; }
  PeerCardView& cardView() { return *view_; }
  PeerCardDelegate& delegate() { return *delegate_; }
  bool showsEmptyTip() const;

  // The window's focus: a focused window queries periodically again, a blurred one does not.
  void onWindowFocus();
  void onWindowBlur();
  bool windowActive() const { return windowActive_; }

  // The check loop's bookkeeping, read by tests.
  const QSet<QString>& visiblePeerIds() const { return visibleIds_; }
  const QSet<QString>& lastQueriedIds() const { return lastQueriedIds_; }
  int queryCount() const { return queryCount_; }
  std::chrono::milliseconds queryInterval() const { return queryInterval_; }

  // Re-chooses the shown peers from the list, the search text and the order.
  void rebuild();

 private:
  void onHolderChanged();
  // Shows the chosen peers; after a load of the list all of them are queried at once.
  void choose(bool afterLoad);
  void setVisibleIds(const QSet<QString>& ids);
  void queryOnlines(bool fromLoad);
  void sendQuery(const QSet<QString>& ids);
  void check();
  // The loop's state outlives the view, which the loop reaches only while it is not stopped.
  struct LoopState {
    bool stopped = false;
  };
  static QCoro::Task<void> checkLoop(PeersView* view, std::shared_ptr<LoopState> state, UiClock clock,
                                     std::function<QCoro::Task<bool>()> isUsingPublicServer);
  QString sortName();

  Peers& holder_;
  PeerTabIndex tab_;
  PeerMatching matching_;
  PeerViewValues& values_;
  PeerTabModel& tabModel_;
  std::function<void(const Peer&)> connect_;
  std::function<void(const Peer&, QPoint)> openMenu_;
  PeersViewEnvironment env_;

  std::unique_ptr<ShownPeersModel> model_;
  std::unique_ptr<PeerCardDelegate> delegate_;
  PeerCardView* view_ = nullptr;
  QWidget* empty_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QStackedLayout* stack_ = nullptr;

  QSet<QString> visibleIds_;
  Clock lastChangeTime_ = 0;
  QSet<QString> lastQueriedIds_;
  Clock lastQueryTime_ = 0;
  int queryCount_ = 0;
  std::chrono::milliseconds queryInterval_{20'000};
  bool publicServer_ = true;
  bool windowActive_ = true;
  std::shared_ptr<LoopState> loop_ = std::make_shared<LoopState>();
  std::function<void()> stopFollowingFocus_;
};

}  // namespace marovane::ui
