#include "desktop/pages/file_manager_page/file_row_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "common/view_elements/app_assets.h"
#include "common/view_elements/hard_drive_icon.h"
#include "desktop/pages/file_manager_page/file_list_keys.h"
#include "desktop/pages/file_manager_page/file_list_model.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"

namespace marovane::ui {

namespace {

constexpr int kIconSize = 16;
constexpr int kPadding = 6;

// The icons are drawn once per size and kept.
const QPixmap& entryIcon(const Entry& entry) {
  static const QPixmap folder = svgAsset(QStringLiteral("assets/folder.svg"), QSize(kIconSize, kIconSize));
  static const QPixmap file = svgAsset(QStringLiteral("assets/file.svg"), QSize(kIconSize, kIconSize));
  static const QPixmap drive = QPixmap::fromImage(
      iconHardDrive().scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  if (entry.isDrive()) return drive;
  return entry.isDirectory() ? folder : file;
}

struct Cells {
  QRect name, modified, size;
};

Cells cellsOf(const QRect& row, const ColumnWidths& widths) {
  const int nameWidth = static_cast<int>(widths.name);
  const int modifiedWidth = static_cast<int>(widths.modified);
  Cells cells;
  cells.name = QRect(row.left(), row.top(), nameWidth, row.height());
  cells.modified = QRect(cells.name.right() + 1, row.top(), modifiedWidth, row.height());
  cells.size = QRect(cells.modified.right() + 1, row.top(), std::max(0, row.right() - cells.modified.right()), row.height());
  return cells;
}

}  // namespace

FileRowDelegate::FileRowDelegate(const FilePaneListModel& model, const SelectedItems& selection,
                                 const ColumnWidths& widths, std::function<QColor()> accent, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), selection_(selection), widths_(widths), accent_(std::move(accent)) {}

QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kFileRowHeight);
}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const EntryPtr entry = model_.entryAt(index.row());
  if (!entry) return;
  painter->save();
  const QColor accent = accent_();
  const bool selected = selection_.contains(entry);
  if (selected) painter->fillRect(option.rect, accent);
  if (entry == contextEntry_) {
    painter->setPen(QPen(accent, 1));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  const Cells cells = cellsOf(option.rect, widths_);
  const QColor text = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
  painter->setPen(text);
  const QFontMetrics metrics(option.font);
  const QPixmap& icon = entryIcon(*entry);
  const QRect iconRect(cells.name.left() + kPadding, cells.name.center().y() - kIconSize / 2, kIconSize, kIconSize);
  painter->drawPixmap(iconRect, icon);
  const QRect nameText = cells.name.adjusted(kPadding * 2 + kIconSize, 0, -kPadding, 0);
  painter->drawText(nameText, Qt::AlignVCenter | Qt::AlignLeft,
                    metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameText.width()));
  const QRect modified = cells.modified.adjusted(kPadding, 0, 0, 0);
  painter->drawText(modified, Qt::AlignVCenter | Qt::AlignLeft,
                    metrics.elidedText(index.data(FilePaneListModel::ModifiedRole).toString(), Qt::ElideRight,
                                       modified.width()));
  const QRect size = cells.size.adjusted(kPadding, 0, -kPadding, 0);
  painter->drawText(size, Qt::AlignVCenter | Qt::AlignLeft,
                    metrics.elidedText(index.data(FilePaneListModel::SizeRole).toString(), Qt::ElideRight, size.width()));
  painter->restore();
}

bool FileRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const Cells cells = cellsOf(option.rect, widths_);
  QString text = index.data(Qt::ToolTipRole).toString();
  if (cells.modified.contains(event->pos())) text = index.data(FilePaneListModel::ModifiedRole).toString().trimmed();
  if (cells.size.contains(event->pos())) text = index.data(FilePaneListModel::SizeRole).toString();
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPos(), text, view);
  }
  return true;
}

}  // namespace marovane::ui
