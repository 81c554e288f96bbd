#include "common/formatter/id_formatter.h"

#include <QStringView>

namespace marovane::ui {

namespace {

// The main window formats its IDs while it builds its first frame; plain scans keep the
// regular-expression engine (its code and its compiled patterns) out of start-up.

bool isHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool allOf(QStringView text, bool (*test)(QChar)) {
  for (const QChar c : text) {
    if (!test(c)) return false;
  }
  return true;
}

// An optional sign and decimal digits, or a "0x" numeral, within a signed 64-bit value.
bool isWholeNumber(const QString& text) {
  QStringView digits(text);
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative || digits.startsWith(QLatin1Char('+'))) digits = digits.mid(1);
  bool ok = false;
  if (digits.size() > 2 && digits.startsWith(QLatin1String("0x")) && allOf(digits.mid(2), isHexDigit)) {
    const QString hex = (negative ? QStringLiteral("-") : QString()) + digits.mid(2);
    hex.toLongLong(&ok, 16);
    return ok;
  }
  if (digits.isEmpty() || !allOf(digits, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
    return false;
  }
  text.toLongLong(&ok, 10);
  return ok;
}

// The blanks an ID loses: every Unicode white-space character (the ASCII ones, no-break and
// narrow no-break spaces, the typographic spaces, line and paragraph separators), and the
// zero-width no-break space that a copied text may carry at its start. IDs pasted from
// documents and chats bring such spaces between their digit groups.
bool isBlank(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

}  // namespace

QString trimID(const QString& id) {
  QString trimmed;
  trimmed.reserve(id.size());
  for (const QChar c : id) {
    if (!isBlank(c)) trimmed.append(c);
  }
  return trimmed;
}

QString formatID(const QString& id) {
  QString number = trimID(id);
  QString suffix;
  if (number.size() >= 2 && (number.endsWith(QLatin1String("\\r")) || number.endsWith(QLatin1String("/r")))) {
    suffix = number.right(2);
    number.chop(2);
  }
  if (!isWholeNumber(number)) return id;
  if (number.size() <= 3) return number + suffix;
  const qsizetype first = number.size() % 3 == 0 ? 3 : number.size() % 3;
  QString grouped = number.left(first);
  for (qsizetype at = first; at < number.size(); at += 3) grouped += QLatin1Char(' ') + number.mid(at, 3);
  return grouped + suffix;
}

}  // namespace marovane::ui
