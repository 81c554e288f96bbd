#include "desktop/pages/file_manager_page/file_list_header.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "desktop/widgets/dragable_divider/draggable_divider.h"
#include "models/file_model/file_controller.h"

namespace marovane::ui {

namespace {

constexpr int kHeaderHeight = 28;
constexpr int kArrowSize = 10;

// One tappable header cell: its label, elided, and the sort arrow at its right end.
class HeaderCell : public QWidget {
 public:
  HeaderCell(QString label, std::function<FileListHeader::Arrow()> arrow, std::function<void()> onTap)
      : label_(std::move(label)), arrow_(std::move(arrow)), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    setMinimumWidth(0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect text = rect().adjusted(6, 0, -(kArrowSize + 8), 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(label_, Qt::ElideRight, text.width()));
    const FileListHeader::Arrow arrow = arrow_();
    if (arrow == FileListHeader::Arrow::none) return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(width() - kArrowSize - 4, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    style()->drawPrimitive(arrow == FileListHeader::Arrow::up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &option, &painter, this);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  QString label_;
  std::function<FileListHeader::Arrow()> arrow_;
  std::function<void()> onTap_;
};

}  // namespace

FileListHeader::FileListHeader(FileController& controller, FilePaneState& state,
                               std::function<QString(const QString&)> translate, QWidget* parent)
    : QWidget(parent), controller_(controller), state_(state) {
  setFixedHeight(kHeaderHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto cell = [this, &translate](SortBy key, const char* label) {
    auto* made = new HeaderCell(translate(QString::fromLatin1(label)), [this, key] { return arrowOf(key); },
                                [this, key] { tap(key); });
    made->setObjectName(QStringLiteral("header") + QString::fromLatin1(label));
    return made;
  };
  const QColor line = palette().color(QPalette::Mid);
  nameCell_ = cell(SortBy::name, "Name");
  modifiedCell_ = cell(SortBy::modified, "Modified");
  auto* sizeCell = cell(SortBy::size, "Size");
  auto* first = new DraggableDivider(Qt::Vertical, 1, line, [this](double dx) {
    ColumnWidths& w = state_.widths();
    if (w.drag(w.name, w.modified, dx)) state_.notifyWidths();
  });
  auto* second = new DraggableDivider(Qt::Vertical, 1, line, [this](double dx) {
    ColumnWidths& w = state_.widths();
    if (w.drag(w.modified, w.size, dx)) state_.notifyWidths();
  });
  first->setObjectName(QStringLiteral("dividerNameModified"));
  second->setObjectName(QStringLiteral("dividerModifiedSize"));
  row->addWidget(nameCell_);
  row->addWidget(first);
  row->addWidget(modifiedCell_);
  row->addWidget(second);
  row->addWidget(sizeCell, 1);
  connect(&state_, &FilePaneState::widthsChanged, this, &FileListHeader::relayout);
  connect(&controller_, &FileController::sortChanged, this, [this] { update(); });
  relayout();
}

void FileListHeader::relayout() {
  const ColumnWidths& w = state_.widths();
  // A divider takes its own strip out of the column on its left, so the rows' cells line up.
  const int divider = 8;
  nameCell_->setFixedWidth(std::max(0, int(w.name) - divider));
  modifiedCell_->setFixedWidth(std::max(0, int(w.modified) - divider));
  for (QWidget* child : findChildren<QWidget*>()) child->update();
}

FileListHeader::Arrow FileListHeader::arrowOf(SortBy key) const {
  if (controller_.sortBy() != key) return Arrow::none;
  return controller_.sortAscending() ? Arrow::up : Arrow::down;
}

void FileListHeader::tap(SortBy key) {
  const Arrow shown = arrowOf(key);
  const bool ascending = shown == Arrow::none ? true : shown != Arrow::up;
  controller_.changeSortStyle(key, ascending);
}

}  // namespace marovane::ui
