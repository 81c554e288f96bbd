#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "models/list_model/typed_list_model.h"
#include "models/peer_model/peer.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

class GroupModel;

// One row of the device-group tab's list: a device group or a user, with what the row shows.
struct AccessibleItem {
  enum class Kind { deviceGroup, user };
  Kind kind = Kind::deviceGroup;
  QString name;
  // The shown text: the group's name; the user's label, with its handle when shown users share
  // the label.
  QString text;
  // The user is the one logged in ("Me").
  bool isMe = false;
  bool operator==(const AccessibleItem&) const = default;

  // A user's initial (the first letter of the text, upper-cased) and its circle's colour.
  QString initial() const;
  QColor circleColor() const;
};

// What the left list shows for a search text: the matching device groups in the model's order,
// then the matching users in the model's order. Empty text shows all; a group matches by its name
// and a user by its name or label, ignoring case.
QList<AccessibleItem> accessibleItems(const QList<DeviceGroupPayload>& groups, const QList<UserPayload>& users,
                                      const QString& searchText, const QString& myName);

// The selection of the group model: the chosen name and whether it is a device group's.
struct AccessibleSelection {
  QString name;
  bool isDeviceGroup = false;
};

// Whether a row is the chosen one: its name and its kind.
bool isHighlighted(const AccessibleItem& item, const AccessibleSelection& selection);
// A click on a row: a row that is not the chosen one becomes it, the chosen one clears the choice.
// The kind counts, so a group and a user of the same name are told apart.
AccessibleSelection clickedSelection(const AccessibleItem& item, const AccessibleSelection& selection);

// Whether the device-group tab lists a device: by the search text (its user's name or label, or
// its group's name, ignoring case) and by the chosen group or user.
bool myGroupPeerFilter(const Peer& peer, const QList<DeviceGroupPayload>& groups, const QList<UserPayload>& users,
                       const QString& searchText, const AccessibleSelection& selection);

// The rows of the list, each change reported for the rows it touches.
class AccessibleItemsModel : public TypedListModel<AccessibleItem> {
  Q_OBJECT
 public:
  enum Role { textRole = Qt::UserRole + 1, nameRole, kindRole, isMeRole };
  using TypedListModel<AccessibleItem>::TypedListModel;

  // Changes the rows that differ, then appends or removes at the end.
  void setItems(const QList<AccessibleItem>& items);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
};

}  // namespace marovane::ui
