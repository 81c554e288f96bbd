#include "models/server_model/client_list_model.h"

namespace marovane::ui {

namespace {

bool samePermissions(const Client& a, const Client& b) {
  return a.keyboard == b.keyboard && a.clipboard == b.clipboard && a.audio == b.audio && a.file == b.file &&
         a.restart == b.restart && a.recording == b.recording && a.blockInput == b.blockInput &&
         a.privacyMode == b.privacyMode;
}

// The roles whose values differ between the client before and after a change.
QList<int> changedRoles(const Client& before, const Client& after) {
  QList<int> roles;
  if (before.id != after.id) roles << ClientListModel::IdRole;
  if (before.name != after.name) roles << ClientListModel::NameRole << Qt::DisplayRole;
  if (before.peerId != after.peerId) roles << ClientListModel::PeerIdRole;
  if (before.avatar != after.avatar) roles << ClientListModel::AvatarRole;
  if (before.type() != after.type() || before.portForward != after.portForward) roles << ClientListModel::TypeRole;
  if (before.authorized != after.authorized) roles << ClientListModel::AuthorizedRole;
  if (before.disconnected != after.disconnected) roles << ClientListModel::DisconnectedRole;
  if (!samePermissions(before, after)) roles << ClientListModel::PermissionsRole;
  if (before.fromSwitch != after.fromSwitch) roles << ClientListModel::FromSwitchRole;
  if (before.inVoiceCall != after.inVoiceCall || before.incomingVoiceCall != after.incomingVoiceCall) {
    roles << ClientListModel::VoiceCallRole;
  }
  if (before.unreadCount != after.unreadCount) roles << ClientListModel::UnreadCountRole;
  return roles;
}

}  // namespace

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValidRow(index.row())) return {};
  const Client& client = at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return client.name;
    case IdRole:
      return client.id;
    case PeerIdRole:
      return client.peerId;
    case AvatarRole:
      return client.avatar;
    case TypeRole:
      return clientTypeText(client.type());
    case AuthorizedRole:
      return client.authorized;
    case DisconnectedRole:
      return client.disconnected;
    case PermissionsRole: {
      QStringList enabled;
      for (const char* name : {"keyboard", "clipboard", "audio", "file", "restart", "recording", "privacy_mode"}) {
        if (client.permission(QLatin1String(name)).value_or(false)) enabled << QLatin1String(name);
      }
      if (client.blockInput) enabled << QStringLiteral("block_input");
      return enabled;
    }
    case FromSwitchRole:
      return client.fromSwitch;
    case VoiceCallRole:
      return client.inVoiceCall || client.incomingVoiceCall;
    case UnreadCountRole:
      return client.unreadCount;
    default:
      return {};
  }
}

QHash<int, QByteArray> ClientListModel::roleNames() const {
  return {{Qt::DisplayRole, "display"},       {IdRole, "id"},
          {NameRole, "name"},                 {PeerIdRole, "peerId"},
          {AvatarRole, "avatar"},             {TypeRole, "type"},
          {AuthorizedRole, "authorized"},     {DisconnectedRole, "disconnected"},
          {PermissionsRole, "permissions"},   {FromSwitchRole, "fromSwitch"},
          {VoiceCallRole, "voiceCall"},       {UnreadCountRole, "unreadCount"}};
}

int ClientListModel::indexOfId(int id) const {
  for (int row = 0; row < size(); ++row) {
    if (at(row).id == id) return row;
  }
  return -1;
}

int ClientListModel::indexOfPeerId(const QString& peerId) const {
  for (int row = 0; row < size(); ++row) {
    if (at(row).peerId == peerId) return row;
  }
  return -1;
}

const Client* ClientListModel::byId(int id) const {
  const int row = indexOfId(id);
  return row < 0 ? nullptr : &at(row);
}

const Client* ClientListModel::byPeerId(const QString& peerId) const {
  const int row = indexOfPeerId(peerId);
  return row < 0 ? nullptr : &at(row);
}

bool ClientListModel::change(int row, const std::function<void(Client&)>& edit) {
  if (!isValidRow(row)) return false;
  Client after = at(row);
  edit(after);
  const QList<int> roles = changedRoles(at(row), after);
  if (roles.isEmpty()) return true;
  update(row, [&after](Client& client) { client = std::move(after); }, roles);
  return true;
}

bool ClientListModel::changeById(int id, const std::function<void(Client&)>& edit) {
  return change(indexOfId(id), edit);
}

bool ClientListModel::setUnreadCount(int id, int count) {
  return changeById(id, [count](Client& client) { client.unreadCount = count; });
}

}  // namespace marovane::ui
