#include "models/terminal_mouse_handler/terminal_mouse_handler.h"

namespace marovane::ui {

namespace {

constexpr char16_t kEsc = 0x1b;
constexpr int kNormalLimit = 223;
constexpr int kUtfLimit = 2015;

// A legacy coordinate: the character 32 + value, or 0 past the form's limit.
QChar legacyCoordinate(int value, int limit) {
  if (value > limit) return QChar(char16_t(0));
  return QChar(char16_t(32 + value));
}

int buttonCode(TerminalMouseButton button) {
  switch (button) {
    case TerminalMouseButton::left: return 0;
    case TerminalMouseButton::middle: return 1;
    case TerminalMouseButton::right: return 2;
    default: break;
  }
  return static_cast<int>(button) - 4;
}

}  // namespace

int terminalMouseModifierCode(TerminalModifiers modifiers) {
  return (modifiers.shift ? 4 : 0) | (modifiers.alt ? 8 : 0) | (modifiers.ctrl ? 16 : 0);
}

QString encodeTerminalMouseReport(TerminalMouseReportMode form, int button, CellOffset cell, bool release) {
  const int sent = release ? ((button & 28) | 3) : button;
  const int column = cell.x + 1;
  const int row = cell.y + 1;
  QString report{QChar(kEsc)};
  switch (form) {
    case TerminalMouseReportMode::normal:
    case TerminalMouseReportMode::utf: {
      const int limit = form == TerminalMouseReportMode::normal ? kNormalLimit : kUtfLimit;
      report += QStringLiteral("[M");
      report += QChar(char16_t(32 + sent));
      report += legacyCoordinate(column, limit);
      report += legacyCoordinate(row, limit);
      return report;
    }
    case TerminalMouseReportMode::sgr:
      return report + QStringLiteral("[<%1;%2;%3").arg(button).arg(column).arg(row) +
             QLatin1Char(release ? 'm' : 'M');
    case TerminalMouseReportMode::urxvt:
      return report + QStringLiteral("[%1;%2;%3M").arg(32 + sent).arg(column).arg(row);
  }
  return report;
}

std::optional<QString> DefaultTerminalMouseHandler::call(MarovaneTerminal& terminal, const TerminalMouseEvent& event) {
  if (isWheel(event.button)) return std::nullopt;
  const bool release = event.state == TerminalMouseButtonState::up;
  switch (terminal.mouseMode()) {
    case TerminalMouseMode::none:
      return std::nullopt;
    case TerminalMouseMode::clickOnly:
      if (release) return std::nullopt;
      break;
    default:
      break;
  }
  return encodeTerminalMouseReport(terminal.mouseReportMode(), buttonCode(event.button), event.position, release);
}

std::optional<QString> WheelButtonFixMouseHandler::call(MarovaneTerminal& terminal, const TerminalMouseEvent& event) {
  if (!isWheel(event.button)) return DefaultTerminalMouseHandler::call(terminal, event);
  if (!reportsScroll(terminal.mouseMode()) || event.state == TerminalMouseButtonState::up) return std::nullopt;
  std::optional<CellOffset> cell = cellAtPointer_ ? cellAtPointer_() : std::nullopt;
  return encodeTerminalMouseReport(terminal.mouseReportMode(), buttonCode(event.button), cell.value_or(event.position));
}

}  // namespace marovane::ui
