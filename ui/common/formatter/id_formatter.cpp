#include "common/formatter/id_formatter.h"

#include <QRegularExpression>

namespace marovane::ui {

namespace {

// An optional sign and decimal digits, or a "0x" numeral, within a signed 64-bit value.
bool isWholeNumber(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(?:0x([0-9a-fA-F]+)|([0-9]+))$"));
  const QRegularExpressionMatch match = kNumber.match(text);
  if (!match.hasMatch()) return false;
  bool ok = false;
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (match.capturedLength(1) > 0) {
    const QString hex = (negative ? QStringLiteral("-") : QString()) + match.captured(1);
    hex.toLongLong(&ok, 16);
  } else {
    text.toLongLong(&ok, 10);
  }
  return ok;
}

}  // namespace

QString trimID(const QString& id) {
  static const QRegularExpression kBlanks(QStringLiteral("\\s"));
  return QString(id).remove(kBlanks);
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
