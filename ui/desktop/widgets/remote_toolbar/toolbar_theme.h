#pragma once

#include <QColor>

namespace marovane::ui {

// The remote toolbar's colours that carry meaning: the accent marks an active or selected
// button and every menu button; the reds mark closing, a waiting call and a running recording.
namespace toolbar_theme {
inline QColor accent() { return QColor::fromRgba(0xFF007459); }
inline QColor inactiveColor() { return QColor::fromRgba(0xFF424242); }
inline QColor hoverInactiveColor() { return QColor::fromRgba(0xFF303030); }
inline QColor redAccent() { return QColor::fromRgba(0xFFFF5252); }
inline QColor red() { return QColor::fromRgba(0xFFF44336); }
}  // namespace toolbar_theme

}  // namespace marovane::ui
