#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

class QWidget;

namespace marovane::ui {

class WindowContext;

// The kind of connection a card starts; all off is a remote desktop.
struct PeerTabConnectOptions {
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isTcpTunneling = false;
  bool isRDP = false;
  bool isTerminal = false;
  QString loginMethod;
};

// The password a card's connection sends: the peer's stored one from a shared address book, else
// the book's default shared password; none outside the address-book tab or from a personal book.
struct PeerTabPassword {
  QString password;
  bool shared = true;
  bool operator==(const PeerTabPassword&) const = default;
};
std::optional<PeerTabPassword> peerTabPassword(const Peer& peer, PeerTabIndex tab, bool personalBook,
                                               const std::optional<QString>& defaultSharedPassword);

// The one connection entry of every card: in the address-book tab the book's alias of the peer
// becomes its own alias when it has none yet, then the connection starts with the password above.
QCoro::Task<void> connectInPeerTab(WindowContext& context, QPointer<QWidget> view, Peer peer, PeerTabIndex tab,
                                   PeerTabConnectOptions options = {});

}  // namespace marovane::ui
