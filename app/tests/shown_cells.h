#pragma once

#include <QModelIndex>
#include <QRect>
#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QHeaderView;

// The parts of item views that the contrast check reads texts and marks in, walked alike for both.

namespace contrast_check {

// A cell of an item view that is in view: its box in the view's viewport and whether it is
// dimmed on purpose (the view or the item disabled).
struct ShownCell {
  QModelIndex index;
  QRect box;
  bool exempt = false;
};

// The cells in view of the view's rows (up to a few hundred, more than a window shows) whose
// index `holds` takes.
std::vector<ShownCell> shownCells(QAbstractItemView* view, const std::function<bool(const QModelIndex&)>& holds);

// Each section the header shows, by its logical index, with its box in the header's viewport.
std::vector<std::pair<int, QRect>> shownSections(QHeaderView* header);

}  // namespace contrast_check
