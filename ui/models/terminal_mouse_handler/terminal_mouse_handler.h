#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "models/marovane_terminal/marovane_terminal.h"

namespace marovane::ui {

// Modifier bits of a report: Shift 4, Alt (Option) 8, Control 16; Command adds nothing.
int terminalMouseModifierCode(TerminalModifiers modifiers);

// One mouse report in the form the remote program chose. `button` is the report's button code B
// (with its modifier bits); a release keeps the modifier bits and sets the button bits to 3,
// except in the SGR form, which ends a release with "m". Cells count from 0 here and from 1 in the
// report; a coordinate past the legacy forms' limit (223 normal, 2015 UTF) goes out as character 0.
QString encodeTerminalMouseReport(TerminalMouseReportMode form, int button, CellOffset cell, bool release = false);

// The emulator's own reports of the view's button events: in clickOnly a press of left, middle or
// right; in the up/down modes presses and releases. Nothing in none, and nothing for the wheel.
class DefaultTerminalMouseHandler : public TerminalMouseHandler {
 public:
  std::optional<QString> call(MarovaneTerminal& terminal, const TerminalMouseEvent& event) override;
};

// The terminal's mouse handler: the default one for buttons, and wheel steps reported with the
// standard wheel codes (64 up, 65 down) at the cell under the pointer while the mode reports the
// wheel. Without `cellAtPointer` (or when it has no answer) the event's own cell is used.
class WheelButtonFixMouseHandler : public DefaultTerminalMouseHandler {
 public:
  explicit WheelButtonFixMouseHandler(std::function<std::optional<CellOffset>()> cellAtPointer = {})
      : cellAtPointer_(std::move(cellAtPointer)) {}
  std::optional<QString> call(MarovaneTerminal& terminal, const TerminalMouseEvent& event) override;

 private:
  std::function<std::optional<CellOffset>()> cellAtPointer_;
};

}  // namespace marovane::ui
