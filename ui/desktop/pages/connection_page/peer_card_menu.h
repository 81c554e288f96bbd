#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

class QWidget;

namespace marovane::ui {

class WindowContext;

// One connection entry of a card's menu: its label and the connection it starts.
struct PeerCardConnectEntry {
  QString label;
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isTerminal = false;
  bool isTerminalRunAsAdmin = false;
  bool isTcpTunneling = false;
};

// The connection entries that open every card's menu: Connect (with the peer's ID after it when
// the card shows an alias, unless `plainConnect`), Transfer file, View camera, Terminal, the
// administrator terminal for Windows peers and TCP tunneling for all but Android peers.
std::vector<PeerCardConnectEntry> peerCardConnectEntries(const Peer& peer, bool plainConnect,
                                                         const std::function<QString(const QString&)>& translate);

// Shows a card's menu at a global position over `view`'s window: the connection entries, then
// the "Request approval" sub-menu with the same entries. The kinds' own entries (rename,
// favourites, address book, delete) come with the card menus of their own.
QWidget* showPeerCardMenu(WindowContext& context, QWidget* view, PeerTabIndex tab, const Peer& peer, QPoint globalPos);

}  // namespace marovane::ui
