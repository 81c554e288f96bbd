#pragma once

#include <QHash>
#include <QVariant>

#include "models/tab_controller/tab_info.h"
#include "models/list_model/typed_list_model.h"

namespace marovane::ui {

// The tabs of one desktop window as an item model, one row per tab in display order. The tab
// controller is its only writer; the tab bar and the page view follow its row signals and
// update just the rows named (see TypedListModel for which change emits what).
//
// The selection is the controller's index, not a property of a tab: it survives clear() and
// may point past the last row. select() reports the old and the new selected row, each with
// SelectedRole and Qt::DecorationRole (the icon follows the selection); the new row is
// reported even when it equals the old one, because after a removal that row may hold
// another tab. A move keeps the selected tab selected, so it changes no row's data.
class TabListModel : public TypedListModel<TabInfo> {
  Q_OBJECT

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    // The tab's label as it was added; also Qt::DisplayRole.
    LabelRole,
    SelectedIconRole,
    UnselectedIconRole,
    ClosableRole,
    // The tab's page (QWidget*), or none.
    PageRole,
    SelectedRole,
  };

  explicit TabListModel(QObject* parent = nullptr) : TypedListModel<TabInfo>(parent) {}

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // A reference so the controller's state can show it read-only.
  const int& selected() const { return selected_; }
  void select(int row);
  // The row of the first tab with that key, or -1.
  int indexOf(const QString& key) const;

 protected:
  void itemMoved(int from, int to) override;

 private:
  int selected_ = 0;
};

}  // namespace marovane::ui
