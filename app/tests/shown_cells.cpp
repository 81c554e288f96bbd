#include "shown_cells.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <algorithm>

namespace contrast_check {

namespace {

// Item views read more rows than a window shows only up to this many.
constexpr int kMaxRows = 400;

}  // namespace

std::vector<ShownCell> shownCells(QAbstractItemView* view, const std::function<bool(const QModelIndex&)>& holds) {
  std::vector<ShownCell> cells;
  QAbstractItemModel* model = view->model();
  if (model == nullptr) return cells;
  const QRect inView = view->viewport()->rect();
  const QModelIndex root = view->rootIndex();
  const int rows = std::min(model->rowCount(root), kMaxRows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < model->columnCount(root); ++column) {
      const QModelIndex index = model->index(row, column, root);
      if (!holds(index)) continue;
      const QRect box = view->visualRect(index);
      if (box.isEmpty() || !inView.intersects(box)) continue;
      cells.push_back({index, box, !view->isEnabled() || !(model->flags(index) & Qt::ItemIsEnabled)});
    }
  }
  return cells;
}

std::vector<std::pair<int, QRect>> shownSections(QHeaderView* header) {
  std::vector<std::pair<int, QRect>> sections;
  const QWidget* viewport = header->viewport();
  for (int logical = 0; logical < header->count(); ++logical) {
    if (header->isSectionHidden(logical)) continue;
    const int at = header->sectionViewportPosition(logical);
    const int size = header->sectionSize(logical);
    sections.emplace_back(logical, header->orientation() == Qt::Horizontal ? QRect(at, 0, size, viewport->height())
                                                                            : QRect(0, at, viewport->width(), size));
  }
  return sections;
}

}  // namespace contrast_check
