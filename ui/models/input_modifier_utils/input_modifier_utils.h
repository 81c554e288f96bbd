#pragma once

#include <QString>

namespace marovane::ui {

// Where a text for the remote terminal comes from.
enum class TerminalInputSource { keyboard, paste };

// The text to send for what the terminal view emitted (keyboard) or the user pasted (paste):
// a latched one-shot Ctrl or Alt applies to a single printable typed character; a paste is
// framed for bracketed paste when the remote program asked for it.
QString prepareTerminalInputPayload(const QString& text, bool altOn, bool bracketedPasteMode, bool ctrlOn,
                                    TerminalInputSource source);
// Ctrl first (the control character), then Alt (an ESC in front).
QString applyTerminalInputModifiers(const QString& text, bool altOn, bool ctrlOn);
// The control character of a single letter or of space, [ \ ] ^ _ /; any other text unchanged.
QString applyTerminalCtrlModifier(const QString& text);
// True for exactly one user-perceived character that is not a control character or DEL.
bool shouldApplyTerminalInputModifiers(const QString& text);
QString terminalPastePayload(const QString& text, bool bracketedPasteMode);

// A key event as the paste shortcut rule reads it.
struct TerminalPasteKey {
  bool altPressed = false;
  bool controlPressed = false;
  bool keyDown = false;
  bool keyRepeat = false;
  // The logical key's identifier; the V key is 118.
  int logicalKeyId = 0;
  bool metaPressed = false;
  bool pasteShortcutEnabled = false;
  bool shiftPressed = false;
};
inline constexpr int kLogicalKeyV = 118;
// Command+V alone, pressed or repeated, while the caller enables the shortcut.
bool shouldHandleTerminalPasteShortcut(const TerminalPasteKey& key);

}  // namespace marovane::ui
