#pragma once

#include <QWidget>

#include "models/file_model/file_directory.h"

namespace marovane::ui {

class FileController;
class FilePaneState;

// A pane's column header: Name, divider, Modified, divider, Size. The cell of the current sort
// key shows its direction as an arrow; a tap sorts by the cell's key, ascending when it showed
// no arrow, else the other way. Dragging a divider moves width between its two columns.
class FileListHeader : public QWidget {
  Q_OBJECT
 public:
  FileListHeader(FileController& controller, FilePaneState& state, std::function<QString(const QString&)> translate,
                 QWidget* parent = nullptr);

  // The arrow a cell shows: none, up (ascending) or down.
  enum class Arrow { none, up, down };
  Arrow arrowOf(SortBy key) const;
  // What a tap on the cell of `key` does.
  void tap(SortBy key);

 private:
  void relayout();

  FileController& controller_;
  FilePaneState& state_;
  QWidget* nameCell_;
  QWidget* modifiedCell_;
};

}  // namespace marovane::ui
