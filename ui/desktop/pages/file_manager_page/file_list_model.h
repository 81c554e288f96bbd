#pragma once

#include <QAbstractListModel>
#include <vector>

#include "models/file_model/file_directory.h"

namespace marovane::ui {

class FileController;
class FilePaneState;

// The entries a pane shows: its controller's listing in the controller's order, filtered by the
// pane's search text (names that contain it, case-sensitive). A new listing or search resets it;
// a change of the selection repaints the rows.
class FilePaneListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles { ModifiedRole = Qt::UserRole + 1, SizeRole, KindRole };

  FilePaneListModel(FileController& controller, FilePaneState& state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  const std::vector<EntryPtr>& shownEntries() const { return searching_ ? filtered_ : listing_->entries; }
  EntryPtr entryAt(int row) const;
  int rowOf(const EntryPtr& entry) const;

  // "2024-01-31 09:05:00" and three blanks; a blank for a drive.
  static QString modifiedText(const Entry& entry);
  // "" for a directory or drive, else the readable size.
  static QString sizeText(const Entry& entry);

 private:
  void rebuild();

  FileController& controller_;
  FilePaneState& state_;
  // The listing as the controller holds it; without a search it is what the list shows, and
  // only a search makes a filtered copy.
  std::shared_ptr<const FileDirectory> listing_;
  bool searching_ = false;
  std::vector<EntryPtr> filtered_;
};

// The shown entries of a listing for a search text.
std::vector<EntryPtr> filteredEntries(const std::vector<EntryPtr>& entries, const QString& searchText);

}  // namespace marovane::ui
