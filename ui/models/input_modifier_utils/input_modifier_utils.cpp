#include "models/input_modifier_utils/input_modifier_utils.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace marovane::ui {

namespace {

constexpr char16_t kEsc = 0x1b;

// The number of user-perceived characters, counting up to two.
int graphemesUpToTwo(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1 && count < 2) ++count;
  return count;
}

}  // namespace

QString prepareTerminalInputPayload(const QString& text, bool altOn, bool bracketedPasteMode, bool ctrlOn,
                                    TerminalInputSource source) {
  if (source == TerminalInputSource::paste) return terminalPastePayload(text, bracketedPasteMode);
  if ((ctrlOn || altOn) && shouldApplyTerminalInputModifiers(text)) {
    return applyTerminalInputModifiers(text, altOn, ctrlOn);
  }
  return text;
}

bool shouldApplyTerminalInputModifiers(const QString& text) {
  if (text.isEmpty() || graphemesUpToTwo(text) != 1) return false;
  const char16_t first = text.front().unicode();
  return first >= 32 && first != 127;
}

QString applyTerminalInputModifiers(const QString& text, bool altOn, bool ctrlOn) {
  QString result = ctrlOn ? applyTerminalCtrlModifier(text) : text;
  if (altOn) result.prepend(QChar(kEsc));
  return result;
}

QString applyTerminalCtrlModifier(const QString& text) {
  if (graphemesUpToTwo(text) != 1) return text;
  const QList<uint> codePoints = text.toUcs4();
  if (codePoints.size() != 1) return text;
  const uint c = codePoints.front();
  int control = -1;
  if (c >= 'a' && c <= 'z') {
    control = int(c) - 96;
  } else if (c >= 'A' && c <= 'Z') {
    control = int(c) - 64;
  } else {
    switch (c) {
      case ' ': control = 0; break;
      case '[': control = 27; break;
      case '\\': control = 28; break;
      case ']': control = 29; break;
      case '^': control = 30; break;
      case '_':
      case '/': control = 31; break;
      default: break;
    }
  }
  if (control < 0) return text;
  return QString(QChar(char16_t(control)));
}

QString terminalPastePayload(const QString& text, bool bracketedPasteMode) {
  if (!bracketedPasteMode) return text;
  return QChar(kEsc) + QStringLiteral("[200~") + text + QChar(kEsc) + QStringLiteral("[201~");
}

bool shouldHandleTerminalPasteShortcut(const TerminalPasteKey& key) {
  return key.pasteShortcutEnabled && (key.keyDown || key.keyRepeat) && key.logicalKeyId == kLogicalKeyV &&
         key.metaPressed && !key.altPressed && !key.controlPressed && !key.shiftPressed;
}

}  // namespace marovane::ui
