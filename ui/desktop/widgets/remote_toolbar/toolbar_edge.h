#pragma once

#include <QString>

namespace marovane::ui {

// The page edge the remote toolbar docks at. Top and bottom lay it out as a row, right and left
// as a column.
enum class ToolbarEdge { top, right, bottom, left };

inline bool isHorizontalEdge(ToolbarEdge edge) { return edge == ToolbarEdge::top || edge == ToolbarEdge::bottom; }

// The stored name of an edge, and the edge a stored text names: anything but the exact lower-case
// names of the other three (the empty text too) is the top edge.
QString toolbarEdgeName(ToolbarEdge edge);
ToolbarEdge toolbarEdgeFromName(const QString& name);

}  // namespace marovane::ui
