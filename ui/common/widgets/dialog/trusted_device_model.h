#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <vector>

#include "base/ui_clock.h"
#include "common/widgets/dialog/trusted_device.h"

namespace marovane::ui {

// The management dialog's devices and the user's selection, as a table of five columns: the
// check box, "Platform", "ID", "Username" and "Days remaining". The check box of column 0 shows
// and changes whether the row's record ID is selected; the header's check box of column 0 is the
// select-all flag, on exactly while the selection is not empty and as long as the list. Every
// change is signalled for the rows and roles it touches only.
class TrustedDeviceModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { selectColumn = 0, platformColumn, idColumn, usernameColumn, daysColumn, columnCount_ };
  // Whether the row offers to renew its trust (it has an end): a bool.
  static constexpr int kRenewableRole = Qt::UserRole + 1;

  TrustedDeviceModel(UiClock clock, TranslateText translate, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const std::vector<TrustedDevice>& devices() const { return devices_; }
  // The selected record IDs, in the order they were selected.
  const QList<QByteArray>& selection() const { return selection_; }
  bool selectAll() const { return !selection_.isEmpty() && selection_.size() == qsizetype(devices_.size()); }

  // Replaces the whole list.
  void setDevices(std::vector<TrustedDevice> devices);
  // A row's check box: on moves its record ID to the end of the selection, off removes it.
  void setSelected(int row, bool selected);
  // The header's check box: every record ID in list order, or none.
  void setSelectAll(bool on);
  void clearSelection();
  // Takes the devices whose record ID is selected out of the list, row range by row range.
  void removeSelectedDevices();
  void removeAllDevices();

 Q_SIGNALS:
  void selectionChanged();

 private:
  // Signals what a change of the selection did: the rows whose box turned and the header's box.
  void selectionEdited(const QList<QByteArray>& before);
  int rowOf(const QByteArray& recordId) const;

  UiClock clock_;
  TranslateText translate_;
  std::vector<TrustedDevice> devices_;
  QList<QByteArray> selection_;
};

}  // namespace marovane::ui
