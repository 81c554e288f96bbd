#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "models/file_model/file_directory.h"

namespace marovane::ui {

struct ColumnWidths;
class FilePaneListModel;
class SelectedItems;

// Paints one row of a pane's list: the selected rows in the accent colour (the name in white),
// the row of an open context menu with an accent border, then the name with its icon, the
// modification time and the size in the pane's column widths. Tooltips of a cell's text show
// over that cell.
class FileRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  FileRowDelegate(const FilePaneListModel& model, const SelectedItems& selection, const ColumnWidths& widths,
                  std::function<QColor()> accent, QObject* parent = nullptr);

  void setContextEntry(EntryPtr entry) { contextEntry_ = std::move(entry); }
  const EntryPtr& contextEntry() const { return contextEntry_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  const FilePaneListModel& model_;
  const SelectedItems& selection_;
  const ColumnWidths& widths_;
  std::function<QColor()> accent_;
  EntryPtr contextEntry_;
};

}  // namespace marovane::ui
