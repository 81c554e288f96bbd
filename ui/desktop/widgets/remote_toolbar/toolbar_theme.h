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
// The toolbar menus' card: 6 px inside its left and right edges, 14 above and below, radius 7;
// a divider keeps 14 px to the next action.
inline constexpr int menuPaddingX = 6;
inline constexpr int menuPaddingY = 14;
inline constexpr int menuBorderRadius = 7;
inline constexpr int dividerSpaceToAction = 14;
// The toolbar menus' buttons are at least this high, so their entries do not sit cramped.
inline constexpr int menuButtonHeight = 32;
}  // namespace toolbar_theme

}  // namespace marovane::ui
