#pragma once

#include <QAbstractItemView>
#include <QPoint>
#include <QSet>
#include <QString>
#include <functional>

#include "common/widgets/peer_card/peer_card_delegate.h"

namespace marovane::ui {

class ShownPeersModel;

// One view of a tab's peer cards, painted by its delegate over the view's model: a wrapping grid
// of 220 × 140 or 220 × 42 cards, 12 px apart side by side and 6 px between rows, or a list of
// 45 px rows across the width with 12 px between them. Only the cards on screen are painted, and
// the view tells which peers' cards are on screen as they scroll in and out.
class PeerCardView : public QAbstractItemView {
  Q_OBJECT
 public:
  struct Actions {
    // A card was double-clicked (outside multi-selection mode).
    std::function<void(int row)> connect;
    // A card was clicked or long-pressed: the tab model's selection.
    std::function<void(int row)> select;
    // The more button was pressed and let go: the card's menu at that point of the screen.
    std::function<void(int row, QPoint globalPosition)> openMenu;
    // Multi-selection mode is on: cards show their boxes and a double click does not connect.
    std::function<bool()> multiSelection;
  };

  // The model must be a ShownPeersModel; the delegate paints its cards.
  PeerCardView(ShownPeersModel& model, PeerCardDelegate& delegate, Actions actions, QWidget* parent = nullptr);

  PeerUiType layout() const { return delegate_.layout(); }
  void setLayout(PeerUiType layout);

  // The card's rectangle in the content, before scrolling.
  QRect cardRect(int row) const;
  // The IDs of the peers whose cards have a visible fraction above 0.00001.
  const QSet<QString>& visibleIds() const { return visibleIds_; }
  // Called with the new set each time it changes.
  std::function<void(const QSet<QString>&)> onVisibleIdsChanged;
  // The row of the card whose title is `title`, or -1 (the snapshot tool clicks cards by title).
  int rowOfTitle(const QString& title) const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
  QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  // The columns of the grid layouts at the viewport's width.
  int columns() const;
  int contentHeight() const;
  // The rows whose cells meet the content band [top, bottom).
  std::pair<int, int> rowsBetween(int top, int bottom) const;
  void setHover(int row, PeerCardDelegate::Part part);
  void relayout();
  void updateVisibleIds();

  ShownPeersModel& model_;
  PeerCardDelegate& delegate_;
  Actions actions_;
  QSet<QString> visibleIds_;
  int hoverRow_ = -1;
  PeerCardDelegate::Part hoverPart_ = PeerCardDelegate::Part::none;
  int pressedMoreRow_ = -1;
  bool relayoutQueued_ = false;
};

}  // namespace marovane::ui
