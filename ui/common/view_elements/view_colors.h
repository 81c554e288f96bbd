#pragma once

#include <QColor>

namespace marovane::ui {

// Colours shared by the view elements that do not follow the theme.
inline const QColor kErrorRed{0xD3, 0x2F, 0x2F};
inline const QColor kWarningYellow{0xFF, 0xF4, 0xC2};
inline const QColor kBadgeRed{0xE5, 0x39, 0x35};

}  // namespace marovane::ui
