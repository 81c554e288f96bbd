#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include "models/peer_model/peer.h"

namespace marovane::ui {

// The item roles of a list of peers, shared by every list model over `Peer` (each brings them
// into its own scope with `using enum`). The display role is each list's own.
struct PeerRoles {
  enum Role : int {
    IdRole = Qt::UserRole + 1,
    AliasRole,
    UsernameRole,
    HostnameRole,
    PlatformRole,
    TagsRole,
    NoteRole,
    OnlineRole,
  };
};

// The peer's value for one of the roles above; an invalid value for any other role.
QVariant peerRoleData(const Peer& peer, int role);
// The roles' names, with "display" for the display role.
QHash<int, QByteArray> peerRoleNames();

}  // namespace marovane::ui
