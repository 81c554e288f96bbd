#pragma once

#include <QAbstractListModel>
#include <QList>
#include <utility>

namespace marovane::ui {

// Where the item at `row` is after the item at `from` moved to `to` (as QList::move).
constexpr int rowAfterMove(int row, int from, int to) {
  if (row == from) return to;
  if (from < row && row <= to) return row - 1;
  if (to <= row && row < from) return row + 1;
  return row;
}

// A list model over a QList<T> that reports every change as exactly as the item-model contract
// allows, so that a view touches only the rows that changed and keeps its widgets for the rest:
//   - insert/append:    beginInsertRows/endInsertRows for the new row only (appendAll: the new
//                       rows as one insertion);
//   - removeAt/removeFrom/clear:
//                       beginRemoveRows/endRemoveRows for the rows that go (clear is one removal
//                       of every row, not a reset, so views drop just what they hold for them);
//   - move:             beginMoveRows/endMoveRows; the item keeps its identity in the views;
//   - update:           dataChanged for that one row and only the roles the change touched;
//   - notifyRowChanged: dataChanged for a value kept beside the list (a selection, a progress).
// Never reset the model or emit layoutChanged for a change one of these describes: every view
// would rebuild all its rows. Subclasses give data() and roleNames() for their roles. Tests
// drive the model without widgets, run QAbstractItemModelTester in fatal mode over a sequence
// of operations and check with QSignalSpy that each operation emits only its own signal.
// Used on the owner's thread only.
template <typename T>
class TypedListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : size(); }

  const QList<T>& items() const { return items_; }
  const T& at(int row) const { return items_.at(row); }
  int size() const { return int(items_.size()); }
  bool isValidRow(int row) const { return row >= 0 && row < size(); }

  // Inserts before `row` (size() appends); false for a row outside 0..size().
  bool insert(int row, T item) {
    if (row < 0 || row > size()) return false;
    beginInsertRows({}, row, row);
    items_.insert(row, std::move(item));
    endInsertRows();
    return true;
  }
  void append(T item) { insert(size(), std::move(item)); }

  bool removeAt(int row) {
    if (!isValidRow(row)) return false;
    beginRemoveRows({}, row, row);
    items_.removeAt(row);
    endRemoveRows();
    return true;
  }

  // Removes the rows from `row` to the end as one removal; nothing for a row at or past the end.
  void removeFrom(int row) {
    if (row < 0 || row >= size()) return;
    beginRemoveRows({}, row, size() - 1);
    items_.resize(row);
    endRemoveRows();
  }

  // Appends the items as one insertion.
  void appendAll(QList<T> items) {
    if (items.isEmpty()) return;
    beginInsertRows({}, size(), size() + int(items.size()) - 1);
    items_.append(std::move(items));
    endInsertRows();
  }

  void clear() {
    if (items_.isEmpty()) return;
    beginRemoveRows({}, 0, size() - 1);
    items_.clear();
    endRemoveRows();
  }

  // Moves the item at `from` so that it ends at `to`, as QList::move does; false when either
  // row is out of range or they are the same.
  bool move(int from, int to) {
    if (!isValidRow(from) || !isValidRow(to) || from == to) return false;
    // Qt names the destination by the row it lands before, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    itemMoved(from, to);
    endMoveRows();
    return true;
  }

  // Changes one item in place and reports that row with the roles the change touched.
  template <typename Change>
  bool update(int row, Change&& change, const QList<int>& roles) {
    if (!isValidRow(row)) return false;
    std::forward<Change>(change)(items_[row]);
    notifyRowChanged(row, roles);
    return true;
  }

 protected:
  void notifyRowChanged(int row, const QList<int>& roles) {
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
  }

  // Runs after a move and before the views hear of it, so that state kept beside the list by
  // row number (a selection) can follow the item first.
  virtual void itemMoved(int /*from*/, int /*to*/) {}

 private:
  QList<T> items_;
};

}  // namespace marovane::ui
