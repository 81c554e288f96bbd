#pragma once

#include "common/widgets/peers_view/peers_view.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The views of the recent sessions, the favourites and the discovered peers: each shows its
// tab's list with its tab's card kind, unfiltered, and asks the core for the list when made.
class RecentPeersView : public PeersView {
  Q_OBJECT
 public:
  RecentPeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent = nullptr);
};

class FavoritePeersView : public PeersView {
  Q_OBJECT
 public:
  FavoritePeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent = nullptr);
};

// Asks for the discovered list, then for a discovery of the local network.
class DiscoveredPeersView : public PeersView {
  Q_OBJECT
 public:
  DiscoveredPeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent = nullptr);
};

}  // namespace marovane::ui
