#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

// A card paints the dots of at most this many of its peer's tags.
inline constexpr qsizetype kMaxTagDots = 25;

// The alias, else the ID in its display form.
QString peerCardTitle(const Peer& peer);
// "user@host", the "@" only between two non-empty parts; the host alone when the build hides
// user names on cards.
QString peerCardSecondLine(const Peer& peer, bool hideUsername);
// Notes show only in the address-book and group tabs, and only when there is one.
bool showPeerNote(const Peer& peer, PeerTabIndex tab);
// "Tags: a, b" (translated) for a peer with tags, else "".
QString peerCardTooltip(const Peer& peer, const std::function<QString(const QString&)>& translate);
// The tags whose dots a card paints.
QStringList frontTags(const Peer& peer);
// Green online, orange offline.
QColor onlineDotColor(bool online);

}  // namespace marovane::ui
