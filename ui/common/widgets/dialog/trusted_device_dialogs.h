#pragma once

#include <qcoro/qcorotask.h>

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "base/ui_clock.h"
#include "common/widgets/dialog/trusted_device_model.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OptionHelpers;
class OverlayDialogManager;

// What the trusted-device dialogs reach of the window.
struct TrustedDeviceServices {
  OverlayDialogManager& dialogs;
  bridge::MarovaneImpl& bridge;
  UiClock clock;
};

// The header of the device table: a check box in column 0 that shows and sets the select-all
// flag, the translated titles elsewhere.
class SelectAllHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit SelectAllHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The row's check box, drawn as the header's so both follow the dialog's look.
class SelectCheckDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// The "Days remaining" cell: the text, then for a trust with an end a refresh button with the
// tooltip "Renew trust" that asks for the row to be renewed.
class DaysRemainingDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  DaysRemainingDelegate(QString renewTip, std::function<void(int row)> renew, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // Where the button of a cell stands.
  static QRect buttonRect(const QRect& cell);

 private:
  QString renewTip_;
  std::function<void(int row)> renew_;
};

// The device table over the model: five columns, a row per device in list order.
QTableView* trustedDevicesTable(TrustedDeviceModel& model, std::function<void(int row)> renew,
                                const TranslateText& translate);

// Renews the trust of the model's device at `row`, then loads the list again and shows it with an
// empty selection; a failure is a toast and the lists keep what they held.
QCoro::Task<void> renewTrustedDevice(TrustedDeviceServices services, TrustedDeviceModel& model, int row);

// Asks "Confirm Delete?" and then deletes the selection: every device with one call when all are
// selected, else the selected record IDs; the selection is emptied after either. A failure is a
// toast.
void confrimDeleteTrustedDevicesDialog(TrustedDeviceServices services, TrustedDeviceModel& model);
// The deletion itself, as confirming runs it.
QCoro::Task<void> deleteSelectedTrustedDevices(TrustedDeviceServices services, TrustedDeviceModel& model);

// Loads the devices and shows the management dialog; a failed load is a toast and no dialog.
QCoro::Task<void> manageTrustedDeviceDialog(TrustedDeviceServices services);

// The trust duration: "Trust duration (days)" (when `showLabel`) and a drop-down of 1, 7, 30, 90
// days and "Forever" ("0"), showing "90" for any other stored value. Enabled while `enabled` and
// the option is not fixed; a choice is stored and then `onChanged` runs, also after a failure,
// which is a toast.
QWidget* trustedDeviceExpiration(TrustedDeviceServices services, OptionHelpers& options, bool enabled,
                                 std::function<void()> onChanged, bool showLabel = true);

}  // namespace marovane::ui
