#pragma once

#include <QMarginsF>

namespace marovane::ui {

// This is the macOS edition: the flags describe the platform the product ships on, whatever host
// builds and tests it, so the UI's platform branches are the same in tests as in the product.
inline constexpr bool isDesktop = true;
inline constexpr bool isMacOS = true;
inline constexpr bool isWindows = false;
inline constexpr bool isLinux = false;
inline constexpr bool isAndroid = false;
inline constexpr bool isIOS = false;
inline constexpr bool isMobile = isAndroid || isIOS;
inline constexpr bool isWeb = false;
inline constexpr bool isWebDesktop = false;

// Width of the frame drawn around a window, in logical pixels.
inline constexpr double kWindowBorderWidth = 1.0;
// The area outside the frame that still resizes the window: none on macOS, where the system
// resizes windows itself.
inline constexpr QMarginsF kDragToResizeAreaPadding{0.0, 0.0, 0.0, 0.0};
// The offset between restored remote windows, in logical pixels.
inline constexpr double kNewWindowOffset = 30.0;

}  // namespace marovane::ui
