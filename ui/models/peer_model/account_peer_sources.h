#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "models/peer_model/peer.h"

namespace marovane::ui {

class WindowContext;

// The listener name of the connection page's loader of all peers, the one user of the account
// models' peer-update listeners.
inline constexpr char kAllPeersLoaderListener[] = "AllPeersLoader";

// The peers that the account gives a window: those of its address books and of its device
// groups, the address book's tag colours, and a notice when any of them changes. The account's
// models implement it and register their implementation with the window; until then a window
// has none and its account gives no peers.
class AccountPeerSources {
 public:
  virtual ~AccountPeerSources() = default;
  // The peers of every address book, books in the model's order (copies).
  virtual QList<Peer> addressBookPeers() const = 0;
  virtual QList<Peer> groupPeers() const = 0;
  // The current address book's colour of a tag.
  virtual QColor tagColor(const QString& tag) const = 0;
  // One listener per name; a second under the same name replaces the first.
  virtual void addPeerUpdateListener(const QString& name, std::function<void()> listener) = 0;
  virtual void removePeerUpdateListener(const QString& name) = 0;
};

// The window's registered sources, or one that gives no peers.
AccountPeerSources& accountPeerSources(WindowContext& context);
// Registers the window's sources; the window owns them.
void setAccountPeerSources(WindowContext& context, std::unique_ptr<AccountPeerSources> sources);

}  // namespace marovane::ui
