#include "desktop/pages/file_manager_page/file_list_model.h"

#include "common/options/small_helpers.h"
#include "common/widgets/shared_routines.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "models/file_model/file_controller.h"

namespace marovane::ui {

bool ColumnWidths::follow(double windowWidth) {
  if (!lastWindowWidth) {
    lastWindowWidth = windowWidth;
    name = modified = size = kShare * windowWidth;
    minimum = kShare * windowWidth / 3;
    return true;
  }
  if (windowWidth == *lastWindowWidth || *lastWindowWidth <= 0) return false;
  const double ratio = windowWidth / *lastWindowWidth;
  lastWindowWidth = windowWidth;
  minimum *= ratio;
  name *= ratio;
  modified *= ratio;
  size *= ratio;
  return true;
}

bool ColumnWidths::drag(double& left, double& right, double dx) const {
  if (left + dx <= minimum || right - dx <= minimum) return false;
  left = std::max(left + dx, minimum);
  right = std::max(right - dx, minimum);
  return true;
}

std::vector<EntryPtr> filteredEntries(const std::vector<EntryPtr>& entries, const QString& searchText) {
  if (searchText.isEmpty()) return entries;
  std::vector<EntryPtr> shown;
  for (const EntryPtr& entry : entries) {
    if (entry->name.contains(searchText, Qt::CaseSensitive)) shown.push_back(entry);
  }
  return shown;
}

FilePaneListModel::FilePaneListModel(FileController& controller, FilePaneState& state, QObject* parent)
    : QAbstractListModel(parent), controller_(controller), state_(state) {
  rebuild();
  connect(&controller_, &FileController::directoryChanged, this, [this] {
    beginResetModel();
    rebuild();
    endResetModel();
  });
  connect(&state_, &FilePaneState::searchTextChanged, this, [this] {
    beginResetModel();
    rebuild();
    endResetModel();
  });
  connect(&controller_.selectedItems(), &SelectedItems::changed, this, [this] {
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
  });
}

void FilePaneListModel::rebuild() {
  listing_ = controller_.directorySnapshot();
  searching_ = !state_.searchText().isEmpty();
  filtered_ = searching_ ? filteredEntries(listing_->entries, state_.searchText()) : std::vector<EntryPtr>();
}

int FilePaneListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shownEntries().size());
}

EntryPtr FilePaneListModel::entryAt(int row) const {
  return row >= 0 && row < rowCount() ? shownEntries()[std::size_t(row)] : nullptr;
}

int FilePaneListModel::rowOf(const EntryPtr& entry) const {
  const std::vector<EntryPtr>& shown = shownEntries();
  auto it = std::find(shown.begin(), shown.end(), entry);
  return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

QString FilePaneListModel::modifiedText(const Entry& entry) {
  if (entry.isDrive()) return QStringLiteral(" ");
  return entry.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("   ");
}

QString FilePaneListModel::sizeText(const Entry& entry) {
  if (entry.isDirectory() || entry.isDrive()) return {};
  return readableFileSize(double(entry.size));
}

QVariant FilePaneListModel::data(const QModelIndex& index, int role) const {
  const EntryPtr entry = entryAt(index.row());
  if (!entry) return {};
  switch (role) {
    case Qt::DisplayRole: return nonBreaking(entry->name);
    case Qt::ToolTipRole: return entry->name;
    case ModifiedRole: return modifiedText(*entry);
    case SizeRole: return sizeText(*entry);
    case KindRole: return entry->entryType;
    default: return {};
  }
}

}  // namespace marovane::ui
