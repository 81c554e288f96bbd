#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

namespace marovane::ui {

// The placement arithmetic of the docking toolbar. A fraction places the toolbar along its edge:
// the free room along the edge times the fraction is the toolbar's distance from the edge's start.

// The toolbar's alignment in the page, each axis from -1 (left, top) to 1 (right, bottom).
QPointF alignmentForEdge(ToolbarEdge edge, double fraction);
// The toolbar's size as it would lie on the edge: the longer side along it; 360 x 40 (turned on
// the side edges) before it was measured.
QSizeF toolbarSizeForEdge(ToolbarEdge edge, std::optional<QSizeF> size);
// The fraction range of an edge: the drag bounds on top and bottom, all of it on the sides.
std::pair<double, double> fractionBoundsForEdge(ToolbarEdge edge, double left, double right);
// The stored fraction text to use for the edge (absent texts count as empty).
QString toolbarRawFraction(ToolbarEdge edge, const std::optional<QString>& dragX, bool multiEdge,
                           const std::optional<QString>& frac);
// The toolbar's top-left corner in a view of this size.
QPointF toolbarOffsetForEdge(ToolbarEdge edge, QSizeF view, QSizeF toolbar, double fraction);
// The fraction that keeps the pointer at the grab distance from the toolbar's start, within
// [low, high] (high wins when they cross); 0.5 within the bounds when the toolbar does not fit.
double fractionForAlignedDrag(double pointer, double grab, double low, double extent, double high,
                              double toolbarExtent);
// The edge the pointer is nearest to; the current preview edge keeps it unless another is more
// than 50 px nearer.
ToolbarEdge nearestToolbarEdge(QPointF pointer, QSizeF view, ToolbarEdge current);

// A stored fraction or bound as a number: absent for missing, unparsable, NaN or infinite texts
// (a NaN would place the toolbar off the page).
std::optional<double> parseFraction(const std::optional<QString>& text);
// The drag bounds to use: the stored ones, 0 and 1 for a missing one, and 0 and 1 together when
// the left bound lies above the right one.
std::pair<double, double> usableDragBounds(std::optional<double> left, std::optional<double> right);
// The shortest decimal text that reads back as the same number, always with a fractional part:
// 0.5 is "0.5", 1 is "1.0".
QString fractionText(double value);

}  // namespace marovane::ui
