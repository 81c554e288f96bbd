#include "models/peer_model/peer_roles.h"

namespace marovane::ui {

QVariant peerRoleData(const Peer& peer, int role) {
  switch (role) {
    case PeerRoles::IdRole:
      return peer.id;
    case PeerRoles::AliasRole:
      return peer.alias;
    case PeerRoles::UsernameRole:
      return peer.username;
    case PeerRoles::HostnameRole:
      return peer.hostname;
    case PeerRoles::PlatformRole:
      return peer.platform;
    case PeerRoles::TagsRole:
      return peer.tags;
    case PeerRoles::NoteRole:
      return peer.note;
    case PeerRoles::OnlineRole:
      return peer.online;
    default:
      return {};
  }
}

QHash<int, QByteArray> peerRoleNames() {
  return {{Qt::DisplayRole, "display"}, {PeerRoles::IdRole, "id"},         {PeerRoles::AliasRole, "alias"},
          {PeerRoles::UsernameRole, "username"}, {PeerRoles::HostnameRole, "hostname"},
          {PeerRoles::PlatformRole, "platform"}, {PeerRoles::TagsRole, "tags"}, {PeerRoles::NoteRole, "note"},
          {PeerRoles::OnlineRole, "online"}};
}

}  // namespace marovane::ui
