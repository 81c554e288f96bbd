#include "common/widgets/my_group/accessible_items.h"

#include <QHash>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {

namespace {

constexpr int kCircleAlpha = 175;

bool containsLower(const QString& text, const QString& lowerSearch) { return text.toLower().contains(lowerSearch); }

}  // namespace

QString AccessibleItem::initial() const { return text.isEmpty() ? QString() : text.left(1).toUpper(); }

QColor AccessibleItem::circleColor() const { return str2color(name, kCircleAlpha); }

QList<AccessibleItem> accessibleItems(const QList<DeviceGroupPayload>& groups, const QList<UserPayload>& users,
                                      const QString& searchText, const QString& myName) {
  const QString search = searchText.toLower();
  QList<AccessibleItem> items;
  for (const DeviceGroupPayload& group : groups) {
    if (!search.isEmpty() && !containsLower(group.name, search)) continue;
    items.append({AccessibleItem::Kind::deviceGroup, group.name, group.name, false});
  }
  QList<const UserPayload*> shown;
  for (const UserPayload& user : users) {
    if (search.isEmpty() || containsLower(user.name, search) || containsLower(user.displayNameOrName(), search)) {
      shown.append(&user);
    }
  }
  QHash<QString, int> labels;
  for (const UserPayload* user : shown) ++labels[user->displayNameOrName()];
  for (const UserPayload* user : shown) {
    const QString label = user->displayNameOrName();
    QString text = label;
    // Two shown users of one label are told apart by their handles.
    if (labels.value(label) > 1 && !user->displayName.trimmed().isEmpty()) {
      text = user->displayName + QStringLiteral(" (@") + user->name + QLatin1Char(')');
    }
    items.append({AccessibleItem::Kind::user, user->name, text, user->name == myName});
  }
  return items;
}

bool isHighlighted(const AccessibleItem& item, const AccessibleSelection& selection) {
  const bool group = item.kind == AccessibleItem::Kind::deviceGroup;
  return selection.isDeviceGroup == group && selection.name == item.name;
}

AccessibleSelection clickedSelection(const AccessibleItem& item, const AccessibleSelection& selection) {
  const bool group = item.kind == AccessibleItem::Kind::deviceGroup;
  return {isHighlighted(item, selection) ? QString() : item.name, group};
}

bool myGroupPeerFilter(const Peer& peer, const QList<DeviceGroupPayload>& groups, const QList<UserPayload>& users,
                       const QString& searchText, const AccessibleSelection& selection) {
  if (!searchText.isEmpty()) {
    const QString search = searchText.toLower();
    bool byUser = false;
    for (const UserPayload& user : users) {
      if (user.name != peer.loginName) continue;
      if (containsLower(user.name, search) || containsLower(user.displayNameOrName(), search)) byUser = true;
      break;
    }
    bool byGroup = false;
    if (containsLower(peer.deviceGroupName, search)) {
      for (const DeviceGroupPayload& group : groups) {
        if (group.name == peer.deviceGroupName) {
          byGroup = true;
          break;
        }
      }
    }
    if (!byUser && !byGroup) return false;
  }
  if (!selection.name.isEmpty()) {
    return selection.isDeviceGroup ? peer.deviceGroupName == selection.name : peer.loginName == selection.name;
  }
  return true;
}

void AccessibleItemsModel::setItems(const QList<AccessibleItem>& items) {
  const int common = std::min(size(), int(items.size()));
  for (int row = 0; row < common; ++row) {
    if (at(row) == items[row]) continue;
    update(row, [&](AccessibleItem& item) { item = items[row]; }, {});
  }
  if (items.size() > size()) {
    appendAll(items.mid(size()));
  } else {
    removeFrom(int(items.size()));
  }
}

QVariant AccessibleItemsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValidRow(index.row())) return {};
  const AccessibleItem& item = at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case textRole:
      return item.text;
    case nameRole:
      return item.name;
    case kindRole:
      return int(item.kind);
    case isMeRole:
      return item.isMe;
    default:
      return {};
  }
}

QHash<int, QByteArray> AccessibleItemsModel::roleNames() const {
  return {{textRole, "text"}, {nameRole, "name"}, {kindRole, "kind"}, {isMeRole, "isMe"}};
}

}  // namespace marovane::ui
