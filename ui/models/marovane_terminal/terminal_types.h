#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marovane::ui {

// A cell of a terminal buffer: column x and line y, both from 0. In a buffer y counts from its
// first kept history line; in a report to the remote program it is the screen row.
struct CellOffset {
  int x = 0;
  int y = 0;
  bool operator==(const CellOffset&) const = default;
  auto operator<=>(const CellOffset& other) const {
    if (auto rows = y <=> other.y; rows != 0) return rows;
    return x <=> other.x;
  }
};

// What the remote program asked to be told of the mouse (DEC private modes 9, 1000 to 1003).
enum class TerminalMouseMode { none, clickOnly, upDownScroll, upDownScrollDrag, upDownScrollMove };
// Whether the mode reports wheel steps.
constexpr bool reportsScroll(TerminalMouseMode mode) {
  return mode == TerminalMouseMode::upDownScroll || mode == TerminalMouseMode::upDownScrollDrag ||
         mode == TerminalMouseMode::upDownScrollMove;
}
// Whether the mode reports a held button's motion.
constexpr bool isDragMode(TerminalMouseMode mode) {
  return mode == TerminalMouseMode::upDownScrollDrag || mode == TerminalMouseMode::upDownScrollMove;
}

// The form of mouse reports (DEC private modes 1005, 1006 and 1015; none of them: normal).
enum class TerminalMouseReportMode { normal, utf, sgr, urxvt };

// Buttons as the emulator numbers them: the wheel's numbers are four above the codes that a
// report carries for them (64 up, 65 down).
enum class TerminalMouseButton : int { left = 0, middle = 1, right = 2, wheelUp = 68, wheelDown = 69 };
constexpr bool isWheel(TerminalMouseButton button) {
  return button == TerminalMouseButton::wheelUp || button == TerminalMouseButton::wheelDown;
}
enum class TerminalMouseButtonState { down, up };

// Keys that are not text, as the emulator turns them into input.
enum class TerminalKey {
  enter, tab, backspace, escape, up, down, left, right, insert, del, home, end, pageUp, pageDown,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct TerminalModifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// A colour as the remote program set it: the terminal's default, one of the 256 palette
// entries, or a direct RGB value. Painted through the view's theme.
struct TerminalColor {
  enum class Kind : std::uint8_t { defaultColor, indexed, rgb };
  Kind kind = Kind::defaultColor;
  std::uint8_t index = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const TerminalColor&) const = default;
};

struct TerminalCell {
  // Up to three code points (a base and what combines with it); 0 ends them, an empty cell has none.
  std::array<char32_t, 3> chars{};
  // 1; 2 for the first cell of a wide character and 0 for the cell it covers after it.
  std::uint8_t width = 1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool reverse = false;
  bool strike = false;
  bool blink = false;
  // Kept by a selective erase (DECSCA).
  bool protect = false;
  TerminalColor foreground;
  TerminalColor background;
};

using TerminalLine = std::vector<TerminalCell>;

}  // namespace marovane::ui
