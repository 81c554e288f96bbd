#include "desktop/widgets/terminal_view/terminal_theme.h"

namespace marovane::ui {

namespace {

QColor argb(QRgb value) { return QColor::fromRgba(value); }

}  // namespace

TerminalTheme TerminalTheme::standard() {
  TerminalTheme theme;
  theme.cursor = argb(0xAAAEAFAD);
  theme.selection = argb(0xAAAEAFAD);
  theme.foreground = argb(0xFFCCCCCC);
  theme.background = argb(0xFF1E1E1E);
  theme.ansi = {argb(0xFF000000), argb(0xFFCD3131), argb(0xFF0DBC79), argb(0xFFE5E510),
                argb(0xFF2472C8), argb(0xFFBC3FBC), argb(0xFF11A8CD), argb(0xFFE5E5E5),
                argb(0xFF666666), argb(0xFFF14C4C), argb(0xFF23D18B), argb(0xFFF5F543),
                argb(0xFF3B8EEA), argb(0xFFD670D6), argb(0xFF29B8DB), argb(0xFFE5E5E5)};
  return theme;
}

QColor TerminalTheme::paletteColor(int index) const {
  if (index < 16) return ansi[std::size_t(std::max(index, 0))];
  if (index < 232) {
    // The 6 x 6 x 6 cube.
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return QColor(kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]);
  }
  const int grey = 8 + (index - 232) * 10;
  return QColor(grey, grey, grey);
}

QColor TerminalTheme::foregroundOf(const TerminalColor& color) const {
  switch (color.kind) {
    case TerminalColor::Kind::defaultColor: return foreground;
    case TerminalColor::Kind::indexed: return paletteColor(color.index);
    case TerminalColor::Kind::rgb: return QColor(color.red, color.green, color.blue);
  }
  return foreground;
}

QColor TerminalTheme::backgroundOf(const TerminalColor& color) const {
  if (color.kind == TerminalColor::Kind::defaultColor) return QColor();
  return foregroundOf(color);
}

}  // namespace marovane::ui
