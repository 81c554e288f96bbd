#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "models/peer_info/peer_display.h"

namespace marovane::ui {

// The smallest rectangle holding every display, in the peer's coordinates; none for no display.
// With the display scale (always for a "Linux" peer) each display's extent is its size divided by
// its effective scale, truncated to an integer. A rectangle of doubles, since display origins are.
std::optional<QRectF> displaysRectOf(const std::vector<Display>& displays, const QString& platform,
                                     bool useDisplayScale);

}  // namespace marovane::ui
