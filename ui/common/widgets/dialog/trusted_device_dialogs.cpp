#include "common/widgets/dialog/trusted_device_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

#include "common/options/option_helpers.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/common_confirm_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

constexpr int kButtonSize = 20;
constexpr int kTableWidth = 500;

// The check box of a header section, drawn as the style draws an item's.
QRect checkRect(const QRect& section) {
  return QRect(section.left() + (section.width() - 16) / 2, section.top() + (section.height() - 16) / 2, 16, 16);
}

// A check box of the table, on or off, as the application's style draws every box: in the colours
// of the table's theme, so that it reads on the header and the rows of either look.
void paintCheck(QPainter* painter, const QRect& area, bool on, const QPalette& palette) {
  QStyleOptionButton option;
  option.rect = area;
  option.palette = palette;
  option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
  painter->save();
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, nullptr);
  painter->restore();
}

// The theme's colours, as the dialog's fields have them. A heading's text starts where its
// column's cells start theirs: `cellMargin` in from the column's edge.
QString tableStyle(int cellMargin) {
  return QStringLiteral(
             "QTableView{background:palette(base);color:palette(text);border:1px solid palette(mid);border-radius:6px;}"
             "QHeaderView::section{background:palette(window);color:palette(text);border:none;"
             "border-bottom:1px solid palette(mid);padding:6px %1px;font-weight:600;}")
      .arg(cellMargin);
}

// A circular arrow: the renew button's picture.
void paintRefresh(QPainter* painter, const QRect& area, const QColor& colour) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring = QRectF(area).adjusted(4, 4, -4, -4);
  painter->drawArc(ring, 60 * 16, 280 * 16);
  const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + ring.height() * 0.07);
  painter->drawLine(tip, tip + QPointF(-3.5, -1.5));
  painter->drawLine(tip, tip + QPointF(-1, 3.5));
  painter->restore();
}

const QStringList& durationKeys() {
  static const QStringList keys{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("90"),
                                QStringLiteral("0")};
  return keys;
}

QCoro::Task<void> storeDuration(TrustedDeviceServices services, QString key, std::function<void()> onChanged) {
  // The row shows what the core keeps, stored or not.
  co_await dialog_parts::awaitOrToast(
      services.bridge.mainSetOption(QString(optionKey(keys::kTrustedDeviceExpirationDays)), key), services.dialogs,
      services.clock);
  if (onChanged) onChanged();
}

}  // namespace

SelectAllHeader::SelectAllHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
}

void SelectAllHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // The style may leave the painter clipped to the section's text: the box is drawn on a clean one.
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (logicalIndex != TrustedDeviceModel::selectColumn || model() == nullptr) return;
  const auto state = model()->headerData(logicalIndex, Qt::Horizontal, Qt::CheckStateRole).value<Qt::CheckState>();
  paintCheck(painter, checkRect(rect), state == Qt::Checked, palette());
}

void SelectCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  paintCheck(painter, checkRect(option.rect), index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked,
             option.palette);
}

bool SelectCheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return event->type() == QEvent::MouseButtonPress;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
  const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
  return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void SelectAllHeader::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (logicalIndexAt(event->position().toPoint()) != TrustedDeviceModel::selectColumn) return;
  auto* devices = qobject_cast<TrustedDeviceModel*>(model());
  if (devices == nullptr) return;
  devices->setSelectAll(!devices->selectAll());
}

DaysRemainingDelegate::DaysRemainingDelegate(QString renewTip, std::function<void(int row)> renew, QObject* parent)
    : QStyledItemDelegate(parent), renewTip_(std::move(renewTip)), renew_(std::move(renew)) {}

QRect DaysRemainingDelegate::buttonRect(const QRect& cell) {
  return QRect(cell.right() - kButtonSize - 4, cell.top() + (cell.height() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

void DaysRemainingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem text = option;
  const bool renewable = index.data(TrustedDeviceModel::kRenewableRole).toBool();
  if (renewable) text.rect.setRight(buttonRect(option.rect).left() - 2);
  QStyledItemDelegate::paint(painter, text, index);
  if (renewable) paintRefresh(painter, buttonRect(option.rect), option.palette.color(QPalette::Highlight));
}

QSize DaysRemainingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.rwidth() += kButtonSize + 8;
  size.setHeight(std::max(size.height(), kButtonSize + 8));
  return size;
}

bool DaysRemainingDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease && index.data(TrustedDeviceModel::kRenewableRole).toBool()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
      if (renew_) renew_(index.row());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool DaysRemainingDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (index.data(TrustedDeviceModel::kRenewableRole).toBool() && buttonRect(option.rect).contains(event->pos())) {
    QToolTip::showText(event->globalPos(), renewTip_, view);
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QTableView* trustedDevicesTable(TrustedDeviceModel& model, std::function<void(int row)> renew,
                                const TranslateText& translate) {
  auto* table = new QTableView;
  table->setObjectName(QStringLiteral("trustedDevicesTable"));
  table->setAccessibleName(translate(QStringLiteral("Manage trusted devices")));
  table->setHorizontalHeader(new SelectAllHeader(table));
  table->setModel(&model);
  // A cell's text stands its style's focus margin and one more pixel in from the cell's edge.
  table->setStyleSheet(tableStyle(table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1));
  table->setItemDelegateForColumn(TrustedDeviceModel::selectColumn, new SelectCheckDelegate(table));
  table->setItemDelegateForColumn(TrustedDeviceModel::daysColumn,
                                  new DaysRemainingDelegate(translate(QStringLiteral("Renew trust")), std::move(renew), table));
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideRight);
  QHeaderView* header = table->horizontalHeader();
  // Each heading stands over the start of its column's texts.
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(TrustedDeviceModel::selectColumn, QHeaderView::Fixed);
  header->resizeSection(TrustedDeviceModel::selectColumn, 40);
  for (int column = TrustedDeviceModel::platformColumn; column < TrustedDeviceModel::daysColumn; ++column) {
    header->setSectionResizeMode(column, QHeaderView::Stretch);
  }
  header->setSectionResizeMode(TrustedDeviceModel::daysColumn, QHeaderView::ResizeToContents);
  table->setMinimumWidth(kTableWidth - 20);
  table->setMinimumHeight(220);
  return table;
}

QCoro::Task<void> renewTrustedDevice(TrustedDeviceServices services, TrustedDeviceModel& model, int row) {
  if (row < 0 || row >= model.rowCount()) co_return;
  const QString payload = renewTrustedDevicePayload(model.devices()[std::size_t(row)]);
  QPointer<TrustedDeviceModel> held(&model);
  if (!co_await dialog_parts::awaitOrToast(services.bridge.mainRenewTrustedDevices(payload), services.dialogs,
                                           services.clock)) {
    co_return;
  }
  std::optional<std::vector<TrustedDevice>> loaded =
      co_await dialog_parts::awaitOrToast(TrustedDevice::get(services.bridge), services.dialogs, services.clock);
  if (!loaded || !held) co_return;
  held->clearSelection();
  held->setDevices(std::move(*loaded));
}

QCoro::Task<void> deleteSelectedTrustedDevices(TrustedDeviceServices services, TrustedDeviceModel& model) {
  if (model.selection().isEmpty()) co_return;
  QPointer<TrustedDeviceModel> held(&model);
  const bool all = model.selectAll();
  const QString payload = all ? QString() : removeTrustedDevicesPayload(model.selection());
  QCoro::Task<void> removing =
      all ? services.bridge.mainClearTrustedDevices() : services.bridge.mainRemoveTrustedDevices(payload);
  if (!co_await dialog_parts::awaitOrToast(std::move(removing), services.dialogs, services.clock) || !held) co_return;
  if (all) {
    held->removeAllDevices();
  } else {
    held->removeSelectedDevices();
  }
  held->clearSelection();
}

void confrimDeleteTrustedDevicesDialog(TrustedDeviceServices services, TrustedDeviceModel& model) {
  QPointer<TrustedDeviceModel> held(&model);
  const QString text = services.dialogs.services().translate(QStringLiteral("Confirm Delete")) + QStringLiteral("?");
  CommonConfirmDialog(services.dialogs, text, [services, held] {
    if (held) bridge::runLogged(deleteSelectedTrustedDevices(services, *held), "delete trusted devices");
  });
}

QCoro::Task<void> manageTrustedDeviceDialog(TrustedDeviceServices services) {
  const std::optional<std::vector<TrustedDevice>> listed =
      co_await dialog_parts::awaitOrToast(TrustedDevice::get(services.bridge), services.dialogs, services.clock);
  if (!listed) co_return;
  const std::vector<TrustedDevice> devices = *listed;
  const TranslateText translate = services.dialogs.services().translate;
  const bool dark = services.dialogs.services().isDark();
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The lists live as long as the dialog: its content owns the model.
    auto* model = new TrustedDeviceModel(services.clock, translate, content);
    model->setDevices(devices);
    QPointer<TrustedDeviceModel> held(model);
    column->addWidget(trustedDevicesTable(
        *model,
        [services, held](int row) {
          if (held) bridge::runLogged(renewTrustedDevice(services, *held, row), "renew trusted device");
        },
        translate));
    auto* remove = dialogButton(QStringLiteral("Delete"), translate, {.onPressed = [services, held] {
      if (held && !held->selection().isEmpty()) confrimDeleteTrustedDevicesDialog(services, *held);
    }});
    remove->setEnabled(false);
    QPointer<QPushButton> removeGuard(remove);
    QObject::connect(model, &TrustedDeviceModel::selectionChanged, remove, [held, removeGuard] {
      if (held && removeGuard) removeGuard->setEnabled(!held->selection().isEmpty());
    });
    auto* closeButton =
        dialogButton(QStringLiteral("Close"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    return new CustomAlertDialog({.title = dialog_parts::title(translate(QStringLiteral("Manage trusted devices"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{remove, closeButton},
                                  .maxContentWidth = kTableWidth,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

QWidget* trustedDeviceExpiration(TrustedDeviceServices services, OptionHelpers& options, bool enabled,
                                 std::function<void()> onChanged, bool showLabel) {
  const TranslateText translate = services.dialogs.services().translate;
  const QString key = QString(optionKey(keys::kTrustedDeviceExpirationDays));
  const QString stored = bridge::valueOrLog(services.bridge.mainGetOptionSync(key), QString());
  const QString initial = durationKeys().contains(stored) ? stored : QStringLiteral("90");
  const QStringList values{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("90"),
                           translate(QStringLiteral("Forever"))};
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("trustedDeviceExpiration"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  const QString label = translate(QStringLiteral("Trust duration (days)"));
  if (showLabel) line->addWidget(new QLabel(label));
  auto* combo = new ComboBox(
      durationKeys(), values, initial,
      [services, onChanged](const QString& chosen) {
        bridge::runLogged(storeDuration(services, chosen, onChanged), "trusted-device-expiration-days");
      },
      enabled && !options.isOptionFixed(key));
  combo->setFixedSize(140, 36);
  combo->setAccessibleName(label);
  line->addWidget(combo);
  line->addStretch(1);
  return row;
}

}  // namespace marovane::ui
