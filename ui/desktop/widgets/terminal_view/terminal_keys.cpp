#include "desktop/widgets/terminal_view/terminal_keys.h"

#include <QKeyEvent>

namespace marovane::ui {

namespace {

std::optional<TerminalKey> specialKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TerminalKey::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return TerminalKey::tab;
    case Qt::Key_Backspace: return TerminalKey::backspace;
    case Qt::Key_Escape: return TerminalKey::escape;
    case Qt::Key_Up: return TerminalKey::up;
    case Qt::Key_Down: return TerminalKey::down;
    case Qt::Key_Left: return TerminalKey::left;
    case Qt::Key_Right: return TerminalKey::right;
    case Qt::Key_Insert: return TerminalKey::insert;
    case Qt::Key_Delete: return TerminalKey::del;
    case Qt::Key_Home: return TerminalKey::home;
    case Qt::Key_End: return TerminalKey::end;
    case Qt::Key_PageUp: return TerminalKey::pageUp;
    case Qt::Key_PageDown: return TerminalKey::pageDown;
    default: break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    return static_cast<TerminalKey>(static_cast<int>(TerminalKey::f1) + (qtKey - Qt::Key_F1));
  }
  return std::nullopt;
}

}  // namespace

TerminalKeyMeaning terminalKeyMeaning(int qtKey, const QString& text, bool shift, bool alt, bool ctrl, bool meta) {
  if (meta) return std::monostate{};
  if (auto key = specialKey(qtKey)) {
    return TerminalKeyInput{*key, TerminalModifiers{shift || qtKey == Qt::Key_Backtab, alt, ctrl}};
  }
  // With Control the toolkit's text is already a control character: the emulator gets the key.
  if (ctrl && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    return TerminalCharInput{char32_t(U'a' + (qtKey - Qt::Key_A)), TerminalModifiers{false, alt, true}};
  }
  if (ctrl && qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
    return TerminalCharInput{char32_t(qtKey), TerminalModifiers{false, alt, true}};
  }
  const QList<uint> codePoints = text.toUcs4();
  for (uint c : codePoints) {
    if (c < 0x20 || c == 0x7f) return std::monostate{};
  }
  if (codePoints.size() > 1 && !alt && !ctrl) return TerminalTextInput{text};
  if (codePoints.size() != 1) return std::monostate{};
  return TerminalCharInput{char32_t(codePoints.front()), TerminalModifiers{false, alt, ctrl}};
}

TerminalKeyMeaning terminalKeyMeaning(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  return terminalKeyMeaning(event.key(), event.text(), mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier),
                            mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::MetaModifier));
}

}  // namespace marovane::ui
