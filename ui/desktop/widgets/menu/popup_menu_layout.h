#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace marovane::ui {

struct PopupMenuPlacement {
  QSizeF overlay;                   // the space the menu lives in
  QMarginsF position;               // distances of the anchor from the overlay's left, top, right, bottom
  QSizeF panel;                     // the laid-out menu panel
  QMarginsF padding;                // the window's safe-area padding
  std::optional<QRectF> parentRect{};  // the parent item of a sub-menu panel
  bool rightToLeft = false;
  std::vector<QRectF> avoid{};      // display features that split the overlay
};

// Where a menu panel goes: at the anchor, flipped to the left of its parent item when a sub-menu
// would leave the screen on the right, then pushed inside the screen less the padding.
QPointF layoutPopupMenu(const PopupMenuPlacement& placement);

// The placement of a sub-menu panel beside its parent item (overlay coordinates).
PopupMenuPlacement subMenuPlacement(QSizeF overlay, QRectF parentItem, QSizeF panel, QMarginsF padding);

}  // namespace marovane::ui
