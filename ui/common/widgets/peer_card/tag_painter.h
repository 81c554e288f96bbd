#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;
class QPainterPath;

namespace marovane::ui {

// The tag dots of a peer card: painted leftwards from `anchor`, the last tag's dot rightmost,
// each dot `radius + 1` left of the one after it and `radius` below the anchor. The leftmost dot
// (the first tag) is a full circle; every other one is a crescent cut by the circle one radius
// further left, so the dots read as a row of overlapping discs.
class TagPainter {
 public:
  // `colors` in tag order.
  TagPainter(QList<QColor> colors, qreal radius);

  void paint(QPainter& painter, QPointF anchor) const;
  // The width the dots take left of the anchor.
  qreal width() const;

  // The crescent of the circle at `center`: the circle less the lens the circle one radius to its
  // left overlaps it with.
  static QPainterPath crescent(QPointF center, qreal radius);

 private:
  QList<QColor> reversed_;
  qreal radius_;
};

}  // namespace marovane::ui
