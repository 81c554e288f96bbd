#include "common/widgets/peers_view/peer_card_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "common/widgets/peer_card/peer_card_texts.h"
#include "common/widgets/peers_view/shown_peers_model.h"

namespace marovane::ui {

namespace {

constexpr int kColumnGap = 12;
constexpr int kRowGap = 6;
// List rows: 6 px above every row but the first, 6 px below each, 12 px free at the right.
constexpr int kListGap = 12;
constexpr int kListRightGap = 12;
// A card counts as shown above this fraction of its area.
constexpr double kVisibleFraction = 0.00001;

}  // namespace

PeerCardView::PeerCardView(ShownPeersModel& model, PeerCardDelegate& delegate, Actions actions, QWidget* parent)
    : QAbstractItemView(parent), model_(model), delegate_(delegate), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("peerCards"));
  setAccessibleName(QStringLiteral("Peers"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(ScrollPerPixel);
  setSelectionMode(NoSelection);
  setEditTriggers(NoEditTriggers);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setItemDelegate(&delegate_);
  setModel(&model_);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] { relayout(); });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    delegate_.forgetFaces();
    relayout();
  });
  relayout();
}

void PeerCardView::setLayout(PeerUiType layout) {
  if (layout == delegate_.layout()) return;
  delegate_.setLayout(layout);
  relayout();
}

int PeerCardView::columns() const {
  if (delegate_.layout() == PeerUiType::list) return 1;
  return std::max(1, (viewport()->width() + kColumnGap) / (kGridCardSize.width() + kColumnGap));
}

QRect PeerCardView::cardRect(int row) const {
  switch (delegate_.layout()) {
    case PeerUiType::list:
      return {0, row * (kListRowHeight + kListGap), std::max(0, viewport()->width() - kListRightGap), kListRowHeight};
    case PeerUiType::tile:
    case PeerUiType::grid:
      break;
  }
  const QSize size = delegate_.layout() == PeerUiType::grid ? kGridCardSize : kTileCardSize;
  const int perRow = columns();
  return {(row % perRow) * (size.width() + kColumnGap), (row / perRow) * (size.height() + kRowGap), size.width(),
          size.height()};
}

int PeerCardView::contentHeight() const {
  const int count = model_.rowCount();
  if (count == 0) return 0;
  if (delegate_.layout() == PeerUiType::list) return count * (kListRowHeight + kListGap) - kListGap + kListGap / 2;
  const int rows = (count + columns() - 1) / columns();
  const int height = delegate_.layout() == PeerUiType::grid ? kGridCardSize.height() : kTileCardSize.height();
  return rows * (height + kRowGap) - kRowGap;
}

std::pair<int, int> PeerCardView::rowsBetween(int top, int bottom) const {
  const int count = model_.rowCount();
  if (count == 0 || bottom <= top) return {0, -1};
  const int pitch = delegate_.layout() == PeerUiType::list ? kListRowHeight + kListGap
                    : delegate_.layout() == PeerUiType::grid ? kGridCardSize.height() + kRowGap
                                                             : kTileCardSize.height() + kRowGap;
  const int perRow = columns();
  const int firstLine = std::max(0, top / pitch);
  const int lastLine = std::max(0, (bottom - 1) / pitch);
  return {std::min(count, firstLine * perRow), std::min(count - 1, (lastLine + 1) * perRow - 1)};
}

QRect PeerCardView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != &model_) return {};
  return cardRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex PeerCardView::indexAt(const QPoint& point) const {
  const QPoint content = point + QPoint(0, verticalOffset());
  const auto [first, last] = rowsBetween(content.y(), content.y() + 1);
  for (int row = first; row <= last; ++row) {
    if (cardRect(row).contains(content)) return model_.index(row, 0);
  }
  return {};
}

void PeerCardView::scrollTo(const QModelIndex& index, ScrollHint) {
  if (!index.isValid()) return;
  const QRect card = cardRect(index.row());
  const int top = verticalOffset();
  const int height = viewport()->height();
  if (card.top() < top) {
    verticalScrollBar()->setValue(card.top());
  } else if (card.bottom() >= top + height) {
    verticalScrollBar()->setValue(card.bottom() + 1 - height);
  }
}

int PeerCardView::rowOfTitle(const QString& title) const {
  for (int row = 0; row < model_.rowCount(); ++row) {
    if (peerCardTitle(model_.at(row)) == title) return row;
  }
  return -1;
}

QModelIndex PeerCardView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = model_.rowCount();
  if (count == 0) return {};
  int row = currentIndex().isValid() ? currentIndex().row() : 0;
  const int perRow = columns();
  switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
      row -= 1;
      break;
    case MoveRight:
    case MoveNext:
      row += 1;
      break;
    case MoveUp:
      row -= perRow;
      break;
    case MoveDown:
      row += perRow;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count - 1;
      break;
    default:
      break;
  }
  return model_.index(std::clamp(row, 0, count - 1), 0);
}

int PeerCardView::verticalOffset() const { return verticalScrollBar()->value(); }

void PeerCardView::updateGeometries() {
  const int height = viewport()->height();
  verticalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setPageStep(height);
  verticalScrollBar()->setRange(0, std::max(0, contentHeight() - height));
  QAbstractItemView::updateGeometries();
}

void PeerCardView::relayout() {
  updateGeometries();
  viewport()->update();
  updateVisibleIds();
}

void PeerCardView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int offset = verticalOffset();
  const auto [first, last] = rowsBetween(area.top() + offset, area.bottom() + 1 + offset);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  for (int row = first; row <= last; ++row) {
    const QRect card = cardRect(row).translated(0, -offset);
    if (!card.intersects(area)) continue;
    option.rect = card;
    delegate_.paint(&painter, option, model_.index(row, 0));
  }
}

void PeerCardView::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  relayout();
}

void PeerCardView::showEvent(QShowEvent* event) {
  QAbstractItemView::showEvent(event);
  relayout();
}

void PeerCardView::scrollContentsBy(int dx, int dy) {
  QAbstractItemView::scrollContentsBy(dx, dy);
  updateVisibleIds();
}

void PeerCardView::updateVisibleIds() {
  QSet<QString> shown;
  // A view that is not on screen shows no card.
  if (isVisible()) {
    const QRect band(0, verticalOffset(), viewport()->width(), viewport()->height());
    const auto [first, last] = rowsBetween(band.top(), band.bottom() + 1);
    for (int row = first; row <= last; ++row) {
      const QRect card = cardRect(row);
      const QRect seen = card & band;
      const double area = double(card.width()) * card.height();
      if (area > 0 && double(seen.width()) * seen.height() / area > kVisibleFraction) shown.insert(model_.at(row).id);
    }
  }
  if (shown == visibleIds_) return;
  visibleIds_ = std::move(shown);
  if (onVisibleIdsChanged) onVisibleIdsChanged(visibleIds_);
}

void PeerCardView::setHover(int row, PeerCardDelegate::Part part) {
  if (row == hoverRow_ && part == hoverPart_) return;
  const int before = hoverRow_;
  hoverRow_ = row;
  hoverPart_ = part;
  delegate_.setHover(row, part);
  // Only the two cards whose look changes are repainted.
  if (before >= 0 && before < model_.rowCount()) viewport()->update(visualRect(model_.index(before, 0)));
  if (row >= 0 && row != before) viewport()->update(visualRect(model_.index(row, 0)));
  if (row >= 0 && row == before) viewport()->update(visualRect(model_.index(row, 0)));
  viewport()->setCursor(part == PeerCardDelegate::Part::more ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PeerCardView::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) {
    setHover(-1, PeerCardDelegate::Part::none);
    return;
  }
  setHover(index.row(), delegate_.partAt(visualRect(index), event->position().toPoint(), model_.at(index.row())));
}

void PeerCardView::leaveEvent(QEvent* event) {
  setHover(-1, PeerCardDelegate::Part::none);
  QAbstractItemView::leaveEvent(event);
}

void PeerCardView::mousePressEvent(QMouseEvent* event) {
  pressedMoreRow_ = -1;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  const bool multi = actions_.multiSelection && actions_.multiSelection();
  const auto part = delegate_.partAt(visualRect(index), event->position().toPoint(), model_.at(index.row()));
  if (!multi && part == PeerCardDelegate::Part::more) {
    pressedMoreRow_ = index.row();
    return;
  }
  if (actions_.select) actions_.select(index.row());
}

void PeerCardView::mouseReleaseEvent(QMouseEvent* event) {
  const int row = std::exchange(pressedMoreRow_, -1);
  if (row < 0 || event->button() != Qt::LeftButton || row >= model_.rowCount()) return;
  if (actions_.openMenu) actions_.openMenu(row, event->globalPosition().toPoint());
}

void PeerCardView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  const auto part = delegate_.partAt(visualRect(index), event->position().toPoint(), model_.at(index.row()));
  if (part == PeerCardDelegate::Part::more) return;
  if (actions_.multiSelection && actions_.multiSelection()) {
    // The second press of a double click selects again, as a second click would.
    if (actions_.select) actions_.select(index.row());
    return;
  }
  if (actions_.connect) actions_.connect(index.row());
}

bool PeerCardView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString tip = index.isValid() ? delegate_.tooltipAt(visualRect(index), help->pos(), model_.at(index.row())) : QString();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    }
    return true;
  }
  return QAbstractItemView::viewportEvent(event);
}

void PeerCardView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  const bool onlineOnly = roles.size() == 1 && roles.front() == ShownPeersModel::OnlineRole;
  if (!onlineOnly) {
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) delegate_.forgetFace(model_.at(row).id);
    updateVisibleIds();
  }
  // One changed card repaints only its own rectangle.
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void PeerCardView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  relayout();
}

void PeerCardView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  if (hoverRow_ >= start) setHover(-1, PeerCardDelegate::Part::none);
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

}  // namespace marovane::ui
