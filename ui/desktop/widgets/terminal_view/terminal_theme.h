#pragma once

#include <QColor>
#include <array>

#include "models/marovane_terminal/terminal_types.h"

namespace marovane::ui {

// The colours a terminal view paints with: its own cursor, selection, default foreground and
// background, and the 16 colours of the palette's first entries (the rest of the 256 are the
// standard cube and grey ramp).
struct TerminalTheme {
  QColor cursor;
  QColor selection;
  QColor foreground;
  QColor background;
  std::array<QColor, 16> ansi;

  // The terminal tab's colours.
  static TerminalTheme standard();
  // The colour to paint; a default background is invalid (nothing to paint).
  QColor foregroundOf(const TerminalColor& color) const;
  QColor backgroundOf(const TerminalColor& color) const;
  QColor paletteColor(int index) const;
};

}  // namespace marovane::ui
