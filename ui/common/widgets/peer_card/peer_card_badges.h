#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace marovane::ui {

// The small marks a peer card draws.

// The online dot: radius 3, with 4 px above and below it and `rightGap` to its right.
inline constexpr qreal kOnlineDotRadius = 3;
// The width the dot takes with its gap (`getOnline`).
inline qreal onlineDotWidth(qreal rightGap) { return 2 * kOnlineDotRadius + rightGap; }
// Paints the dot centred at `center`: green online, orange offline.
void paintOnlineDot(QPainter& painter, QPointF center, bool online);

// The round more button (`build_more`): a circle of radius 14 holding a vertical three-dot icon
// of 18 px, the icon in the title colour while hovered and at half opacity otherwise; the circle
// in the card colour, or the page colour while hovered (`invert` swaps the two).
inline constexpr qreal kMoreButtonRadius = 14;
struct MoreButtonColors {
  QColor title;
  QColor card;
  QColor page;
};
void paintMoreButton(QPainter& painter, QPointF center, bool hovered, bool invert, const MoreButtonColors& colors);

// A key of `size` px in `color`, its bow at the top left: an address book holds a password.
void paintKeyBadge(QPainter& painter, QRectF box, const QColor& color);

// The multi-selection box: checked in the accent colour, else an empty frame in `frame`; with
// `anchor` a 1 px accent frame marks the start of a Shift range.
inline QColor selectionAccent() { return QColor(0x00, 0x74, 0x59); }
void paintSelectionBox(QPainter& painter, QRectF box, bool checked, bool anchor, const QColor& frame);

// The more button as a control of its own, for panels that are no card (the address book's tag
// menu uses it inverted).
class MoreButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit MoreButton(bool invert = false, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool invert_;
  bool hovered_ = false;
};

}  // namespace marovane::ui
