#pragma once

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "models/peer_model/peer.h"

namespace marovane::ui {

// One entry per ID, empty IDs skipped, in this order: address-book, group, discovered and recent
// peers (the first record of an ID wins; a later online record marks it online), then the recent
// IDs that have no record yet, as peers with only their ID.
QList<Peer> mergeAutocompletePeers(const QList<Peer>& addressBook, const QList<Peer>& groups,
                                   const QList<Peer>& discovered, const QList<Peer>& recent,
                                   const QStringList& recentIds);

// Marks the peers named online as online, else those named offline as offline (an ID named in
// both counts as online); true when any flag changed.
bool updateAutocompletePeerOnlineStates(QList<Peer>& peers, const QSet<QString>& offlineIds,
                                        const QSet<QString>& onlineIds);

// The IDs of an online answer's "onlines" or "offlines": a text split at "," without empty
// pieces (pieces are not trimmed); anything but a non-empty text gives none.
QSet<QString> splitPeerIds(const QJsonValue& value);

// The IDs to ask about for the shown suggestions: in order, empty and repeated IDs skipped, at
// most 20.
QStringList autocompleteOnlineQueryIds(const QList<Peer>& peers);

// The suggestions for a typed text: none for an empty text; the peers whose lower-cased ID, user
// name, host name or alias contains the search text. The search text is the typed one without
// blanks when that is a number (so "1 2" finds "12" and "007" stays "007"), else as typed, lower
// cased.
QList<Peer> autocompleteOptions(const QString& typed, const QList<Peer>& peers);

}  // namespace marovane::ui
