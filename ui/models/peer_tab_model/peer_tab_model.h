#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "base/observable_values.h"
#include "common/window_context/window_teardown.h"
#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

class PlatformFFI;
class WindowContext;

inline constexpr int kPeerTabCount = 5;

// The layouts of the peer cards.
enum class PeerUiType { grid = 0, tile = 1, list = 2 };

// A stored "peer-card-ui-type": "" or no number is none (the caller keeps its layout); "0" is
// grid, "1" tile and any other number list.
std::optional<PeerUiType> peerUiTypeFromOption(const QString& stored);

// The names of the peer orders, as stored in "peer-sorting" and shown translated.
inline const QStringList& peerSortTypes() {
  static const QStringList names{QStringLiteral("Remote ID"), QStringLiteral("Remote Host"),
                                 QStringLiteral("Username"), QStringLiteral("Status")};
  return names;
}

// What the peer tabs read and write outside themselves: the option stores, the core's build
// switches and the translation routine.
struct PeerTabEnvironment {
  std::function<QString(const QString&)> getLocalUiOption;
  // A failure to store is the store's own to log.
  std::function<void(const QString&, const QString&)> setLocalUiOption;
  std::function<QString(const QString&)> getLocalOption;
  std::function<bool()> isDisableAb;
  std::function<bool()> isDisableAccount;
  std::function<bool()> isDisableGroupPanel;
  std::function<QString(const QString&)> translate;

  // The window's bridge and translation.
  static PeerTabEnvironment of(PlatformFFI& ffi);
};

// The state of the home page's peer tabs: which tabs this installation has, which the user shows
// and in which order, the current tab, the peers it shows now and the multi-selection. Every
// change that a page part draws from is told by `changed`.
class PeerTabModel : public QObject {
  Q_OBJECT
 public:
  // Settles the tabs from the stored options.
  explicit PeerTabModel(PeerTabEnvironment environment, QObject* parent = nullptr);

  int currentTab() const { return currentTab_; }
  // Does not store the tab: the tab bar does when the user taps one.
  void setCurrentTab(int index);

  const std::array<bool, kPeerTabCount>& tabEnabled() const { return enabled_; }
  const std::array<bool, kPeerTabCount>& tabVisible() const { return visible_; }
  const std::array<int, kPeerTabCount>& tabOrder() const { return order_; }
  std::array<bool, kPeerTabCount> isVisibleEnabled() const;
  // The tabs the tab bar shows, in display order.
  QList<int> visibleEnabledOrderedIndexs() const;

  void setTabVisible(int index, bool visible);
  // Moves a tab among the shown ones; both are positions in `visibleEnabledOrderedIndexs`, the
  // new one counted before the moved tab is taken out, as a drag-to-reorder list reports it.
  void reorder(int oldIndex, int newIndex);
  // The translated name of a tab; any other index as decimal text.
  QString tabTooltip(int index) const;

  bool multiSelectionMode() const { return multiSelectionMode_; }
  // Leaving the mode clears the selection and forgets the last clicked peer.
  void setMultiSelectionMode(bool on);
  const QList<Peer>& selectedPeers() const { return selectedPeers_; }
  // Toggles one peer, or with Shift held the range from the last clicked one.
  void select(const Peer& peer);
  void selectAll();
  bool isPeerSelected(const QString& id) const;
  const QString& lastId() const { return lastId_; }

  bool isShiftDown() const { return shiftDown_; }
  // Listeners hear of it only in multi-selection mode, where the cards show the range anchor.
  void setShiftDown(bool down);

  const QList<Peer>& currentTabCachedPeers() const { return cachedPeers_; }
  // The peer views call this while they are built, so the change lands on the next turn of the
  // event loop; listeners hear only when the list turns empty or stops being empty.
  void setCurrentTabCachedPeers(QList<Peer> peers);

 Q_SIGNALS:
  void changed();
  // The shown peers were replaced, whether or not `changed` tells of it: what counts them (the
  // selection bar's Select All) follows this.
  void shownPeersChanged();

 private:
  void readVisible();
  void readOrder();
  void trySetCurrentTabToFirstVisibleEnabled();

  PeerTabEnvironment env_;
  int currentTab_ = 0;
  std::array<bool, kPeerTabCount> enabled_{true, true, true, true, true};
  std::array<bool, kPeerTabCount> visible_{true, true, true, true, true};
  std::array<int, kPeerTabCount> order_{0, 1, 2, 3, 4};
  QList<Peer> selectedPeers_;
  bool multiSelectionMode_ = false;
  QList<Peer> cachedPeers_;
  bool shiftDown_ = false;
  QString lastId_;
  // The newest list handed to `setCurrentTabCachedPeers`, applied on the next loop turn.
  std::optional<QList<Peer>> pendingCached_;
};

// The values every peer view of one window shares: the search text, the order, the card layout
// and whether the address-book tag panel is hidden.
class PeerViewValues {
 public:
  explicit PeerViewValues(std::function<QString(const QString&)> getLocalUiOption);

  ObservableText peerSearchText;
  ObservableInt peerCardUiType{static_cast<int>(PeerUiType::grid)};
  ObservableFlag hideAbTagsPanel;
  // Read from "peer-sorting" on first use.
  ObservableText& peerSort();
  // The values views may listen to: the order only once something used it, so that a window
  // going down asks the core for nothing.
  std::vector<QObject*> sources();
  // The window's teardown cuts the views from these values.
  TeardownHandle teardownSources;

 private:
  std::function<QString(const QString&)> getLocalUiOption_;
  std::optional<ObservableText> peerSort_;
};

// The window's peer-view values, made with their first use.
PeerViewValues& peerViewValues(WindowContext& context);

}  // namespace marovane::ui
