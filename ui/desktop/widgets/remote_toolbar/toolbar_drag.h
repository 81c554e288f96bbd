#pragma once

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>

#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

namespace marovane::ui {

class ToolbarDocking;

// One drag of the toolbar by its grip: the grab point, the preview it moves over the page, and
// the drop that places, caches and stores the new placement. Positions are in the page's logical
// coordinates; the view size is the page's.
class ToolbarDragTracker {
 public:
  // `multiEdge`: the setting the strip was built under; off keeps the toolbar on the top edge.
  ToolbarDragTracker(ToolbarDocking& docking, bool multiEdge);

  // Reads the drag bounds, writing the defaults of missing or unusable ones back.
  void readBounds();
  double leftBound() const { return left_; }
  double rightBound() const { return right_; }

  void pointerDown(QPointF position) { pointerDown_ = position; }
  void start(QSizeF view);
  void update(QPointF pointer, QSizeF view);
  void commit();

  std::optional<QPointF> grabOffset() const { return grabOffset_; }

 private:
  void ensureGrabOffset(QPointF pointer, QSizeF view);
  double dragGrabOffsetForEdge(ToolbarEdge edge, QSizeF size) const;
  void resetDragTracking();

  ToolbarDocking& docking_;
  bool multiEdge_;
  double left_ = 0;
  double right_ = 1;
  std::optional<QPointF> pointerDown_;
  std::optional<QPointF> grabOffset_;
  std::optional<double> grabDistance_;
  std::optional<QSizeF> startSize_;
};

}  // namespace marovane::ui
