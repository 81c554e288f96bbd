#pragma once

#include <QList>
#include <QString>

#include "models/list_model/typed_list_model.h"
#include "models/peer_model/peer.h"
#include "models/peer_model/peer_roles.h"

namespace marovane::ui {

// The peers one peer view shows, in the order it shows them: its tab's list after the view's
// filter, the search, the order and the cap. A new choice of peers changes only the rows whose
// peer differs; a row whose peer differs only in its online flag is reported with the online
// role alone, so a view repaints that card's dot and rebuilds nothing.
class ShownPeersModel : public TypedListModel<Peer> {
  Q_OBJECT
 public:
  using enum PeerRoles::Role;
  using TypedListModel<Peer>::TypedListModel;

  const QList<Peer>& peers() const { return items(); }
  void setPeers(const QList<Peer>& peers);
  // The row of the first peer with this ID, or -1.
  int rowOf(const QString& id) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
};

}  // namespace marovane::ui
