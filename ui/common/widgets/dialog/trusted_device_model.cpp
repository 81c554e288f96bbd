#include "common/widgets/dialog/trusted_device_model.h"

#include <algorithm>

namespace marovane::ui {

TrustedDeviceModel::TrustedDeviceModel(UiClock clock, TranslateText translate, QObject* parent)
    : QAbstractTableModel(parent), clock_(std::move(clock)), translate_(std::move(translate)) {}

int TrustedDeviceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(devices_.size());
}

int TrustedDeviceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant TrustedDeviceModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TrustedDevice& device = devices_[std::size_t(index.row())];
  if (role == kRenewableRole) return device.expiresAt != 0;
  if (index.column() == selectColumn) {
    if (role == Qt::CheckStateRole) return selection_.contains(device.recordId) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case platformColumn:
      return device.platform;
    case idColumn:
      return device.id;
    case usernameColumn:
      return device.name;
    case daysColumn:
      // Read at the moment the row is drawn, on the window's clock.
      return role == Qt::DisplayRole ? device.daysRemaining(clock_.nowMs(), translate_) : QVariant();
    default:
      return {};
  }
}

bool TrustedDeviceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return false;
  if (index.column() != selectColumn || role != Qt::CheckStateRole) return false;
  setSelected(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

QVariant TrustedDeviceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (section == selectColumn) return role == Qt::CheckStateRole ? QVariant(selectAll() ? Qt::Checked : Qt::Unchecked) : QVariant();
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case platformColumn:
      return translate_(QStringLiteral("Platform"));
    case idColumn:
      return translate_(QStringLiteral("ID"));
    case usernameColumn:
      return translate_(QStringLiteral("Username"));
    case daysColumn:
      return translate_(QStringLiteral("Days remaining"));
    default:
      return {};
  }
}

Qt::ItemFlags TrustedDeviceModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (index.column() == selectColumn) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void TrustedDeviceModel::setDevices(std::vector<TrustedDevice> devices) {
  const QList<QByteArray> before = selection_;
  beginResetModel();
  devices_ = std::move(devices);
  // A selected record that is no longer listed cannot stay selected.
  selection_.removeIf([this](const QByteArray& id) { return rowOf(id) < 0; });
  endResetModel();
  if (selection_ != before) Q_EMIT selectionChanged();
  Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
}

void TrustedDeviceModel::setSelected(int row, bool selected) {
  if (row < 0 || row >= rowCount()) return;
  const QList<QByteArray> before = selection_;
  const QByteArray& id = devices_[std::size_t(row)].recordId;
  selection_.removeAll(id);
  if (selected) selection_.append(id);
  selectionEdited(before);
}

void TrustedDeviceModel::setSelectAll(bool on) {
  const QList<QByteArray> before = selection_;
  selection_.clear();
  if (on) {
    for (const TrustedDevice& device : devices_) {
      if (!selection_.contains(device.recordId)) selection_.append(device.recordId);
    }
  }
  selectionEdited(before);
}

void TrustedDeviceModel::clearSelection() { setSelectAll(false); }

void TrustedDeviceModel::removeSelectedDevices() {
  // From the bottom up, one signal per run of neighbouring rows.
  for (int row = rowCount() - 1; row >= 0;) {
    if (!selection_.contains(devices_[std::size_t(row)].recordId)) {
      --row;
      continue;
    }
    int first = row;
    while (first > 0 && selection_.contains(devices_[std::size_t(first - 1)].recordId)) --first;
    beginRemoveRows({}, first, row);
    devices_.erase(devices_.begin() + first, devices_.begin() + row + 1);
    endRemoveRows();
    row = first - 1;
  }
  Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
}

void TrustedDeviceModel::removeAllDevices() {
  if (devices_.empty()) return;
  beginRemoveRows({}, 0, rowCount() - 1);
  devices_.clear();
  endRemoveRows();
  Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
}

void TrustedDeviceModel::selectionEdited(const QList<QByteArray>& before) {
  if (selection_ == before) return;
  const bool allBefore = !before.isEmpty() && before.size() == qsizetype(devices_.size());
  for (int row = 0; row < rowCount(); ++row) {
    const QByteArray& id = devices_[std::size_t(row)].recordId;
    if (before.contains(id) == selection_.contains(id)) continue;
    const QModelIndex box = index(row, selectColumn);
    Q_EMIT dataChanged(box, box, {Qt::CheckStateRole});
  }
  if (allBefore != selectAll()) Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
  Q_EMIT selectionChanged();
}

int TrustedDeviceModel::rowOf(const QByteArray& recordId) const {
  const auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&recordId](const TrustedDevice& device) { return device.recordId == recordId; });
  return it == devices_.end() ? -1 : int(it - devices_.begin());
}

}  // namespace marovane::ui
