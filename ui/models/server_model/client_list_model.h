#pragma once

#include <QHash>
#include <QVariant>
#include <functional>

#include "models/list_model/typed_list_model.h"
#include "models/server_model/client.h"

namespace marovane::ui {

// The incoming connections of the connection-manager window, one row per client in tab order.
// The server model is its only writer; the window's views and the chat model read it. A change
// to a client reports that row with the roles whose values differ, nothing when none does.
class ClientListModel : public TypedListModel<Client> {
  Q_OBJECT

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    // The remote user's name; also Qt::DisplayRole.
    NameRole,
    PeerIdRole,
    AvatarRole,
    // The ClientType, as its text form.
    TypeRole,
    AuthorizedRole,
    DisconnectedRole,
    // Any of the seven permissions and "block_input".
    PermissionsRole,
    FromSwitchRole,
    // "in_voice_call" or "incoming_voice_call".
    VoiceCallRole,
    UnreadCountRole,
  };

  explicit ClientListModel(QObject* parent = nullptr) : TypedListModel<Client>(parent) {}

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The row of the first client with that id (or peer ID), or -1.
  int indexOfId(int id) const;
  int indexOfPeerId(const QString& peerId) const;
  const Client* byId(int id) const;
  const Client* byPeerId(const QString& peerId) const;

  // Changes the client at `row` and reports the roles the change touched; false for a row out
  // of range.
  bool change(int row, const std::function<void(Client&)>& edit);
  // The same for the first client with that id.
  bool changeById(int id, const std::function<void(Client&)>& edit);
  // Sets the client's unread count; false when no client has that id.
  bool setUnreadCount(int id, int count);
};

}  // namespace marovane::ui
