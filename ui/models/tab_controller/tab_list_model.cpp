#include "models/tab_controller/tab_list_model.h"

#include <utility>

namespace marovane::ui {

QVariant TabListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TabInfo& tab = at(index.row());
  const bool isSelected = index.row() == selected_;
  switch (role) {
    case KeyRole:
      return tab.key;
    case Qt::DisplayRole:
    case LabelRole:
      return tab.label;
    case Qt::DecorationRole:
      if (!tab.showsIcon()) return {};
      return isSelected ? *tab.selectedIcon : *tab.unselectedIcon;
    case SelectedIconRole:
      return tab.selectedIcon ? QVariant(*tab.selectedIcon) : QVariant();
    case UnselectedIconRole:
      return tab.unselectedIcon ? QVariant(*tab.unselectedIcon) : QVariant();
    case ClosableRole:
      return tab.closable;
    case PageRole:
      return QVariant::fromValue(tab.page.data());
    case SelectedRole:
      return isSelected;
    default:
      return {};
  }
}

QHash<int, QByteArray> TabListModel::roleNames() const {
  QHash<int, QByteArray> names = TypedListModel<TabInfo>::roleNames();
  names[KeyRole] = "key";
  names[LabelRole] = "label";
  names[SelectedIconRole] = "selectedIcon";
  names[UnselectedIconRole] = "unselectedIcon";
  names[ClosableRole] = "closable";
  names[PageRole] = "page";
  names[SelectedRole] = "selected";
  return names;
}

void TabListModel::select(int row) {
  const int previous = std::exchange(selected_, row);
  const QList<int> roles{SelectedRole, Qt::DecorationRole};
  if (previous != row && isValidRow(previous)) notifyRowChanged(previous, roles);
  if (isValidRow(row)) notifyRowChanged(row, roles);
}

int TabListModel::indexOf(const QString& key) const {
  for (int row = 0; row < size(); ++row) {
    if (at(row).key == key) return row;
  }
  return -1;
}

void TabListModel::itemMoved(int from, int to) {
  if (isValidRow(selected_)) selected_ = rowAfterMove(selected_, from, to);
}

}  // namespace marovane::ui
