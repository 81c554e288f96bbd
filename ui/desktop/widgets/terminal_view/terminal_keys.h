#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "models/marovane_terminal/terminal_types.h"

class QKeyEvent;

namespace marovane::ui {

// What a key press means to the emulator: a key that is not text, a character with the
// modifiers the emulator encodes, or nothing (Command shortcuts, bare modifiers).
struct TerminalKeyInput {
  TerminalKey key;
  TerminalModifiers modifiers;
};
struct TerminalCharInput {
  char32_t codePoint;
  TerminalModifiers modifiers;
};
// Several characters at once (a composed sequence), sent as they are.
struct TerminalTextInput {
  QString text;
};
using TerminalKeyMeaning = std::variant<std::monostate, TerminalKeyInput, TerminalCharInput, TerminalTextInput>;

// Read from the toolkit's key code, text and modifiers; Meta is Command and leaves the key to
// the window and the emulator's shortcuts.
TerminalKeyMeaning terminalKeyMeaning(int qtKey, const QString& text, bool shift, bool alt, bool ctrl, bool meta);
TerminalKeyMeaning terminalKeyMeaning(const QKeyEvent& event);

}  // namespace marovane::ui
