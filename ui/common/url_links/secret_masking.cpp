#include "common/url_links/secret_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace marovane::ui {

namespace {

const QString kMask = QStringLiteral("***");

QJsonValue maskValue(const QJsonValue& value);

QJsonObject maskObject(const QJsonObject& object) {
  QJsonObject masked;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const bool hide = isSecretKey(it.key()) && !it.value().isNull() && !it.value().isUndefined();
    masked.insert(it.key(), hide ? QJsonValue(kMask) : maskValue(it.value()));
  }
  return masked;
}

QJsonArray maskArray(const QJsonArray& array) {
  QJsonArray masked;
  for (const QJsonValue& item : array) masked.append(maskValue(item));
  return masked;
}

// A text that looks like JSON but does not parse (a malformed launch argument) still has its
// quoted secret members masked.
QString maskBrokenJson(const QString& text) {
  static const QRegularExpression kMember(QStringLiteral(R"re("([^"\\]*)"\s*:\s*"((?:[^"\\]|\\.)*)("?))re"));
  QString result;
  qsizetype last = 0;
  auto it = kMember.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    if (!isSecretKey(match.captured(1)) || match.captured(2).isEmpty()) continue;
    result += text.mid(last, match.capturedStart(2) - last) + kMask;
    last = match.capturedEnd(2);
  }
  return result + text.mid(last);
}

QString maskText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return maskedLinkText(maskBrokenJson(text));
    const QJsonDocument masked =
        document.isObject() ? QJsonDocument(maskObject(document.object())) : QJsonDocument(maskArray(document.array()));
    return QString::fromUtf8(masked.toJson(QJsonDocument::Compact));
  }
  return maskedLinkText(text);
}

QJsonValue maskValue(const QJsonValue& value) {
  if (value.isObject()) return maskObject(value.toObject());
  if (value.isArray()) return maskArray(value.toArray());
  if (value.isString()) return maskText(value.toString());
  return value;
}

// "--password" and the like take their secret as the next argument.
bool isSecretOption(const QString& arg) {
  return arg.startsWith(QLatin1String("--")) && isSecretKey(arg.mid(2).replace(QLatin1Char('-'), QLatin1Char('_')));
}

}  // namespace

bool isSecretKey(const QString& key) {
  static const char* const kSecretKeys[] = {"password", "connToken", "conn_token", "token", "accessToken",
                                            "access_token"};
  for (const char* secret : kSecretKeys) {
    if (key.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString maskedLinkText(const QString& link) {
  // Query items "key=value" up to the next "&" or "#"; the key may be percent-encoded.
  static const QRegularExpression kItem(QStringLiteral(R"(([?&])([^=&#]*)=([^&#]*))"));
  QString result;
  qsizetype last = 0;
  auto it = kItem.globalMatch(link);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const QString key = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
    if (!isSecretKey(key) || match.captured(3).isEmpty()) continue;
    result += link.mid(last, match.capturedStart(3) - last) + kMask;
    last = match.capturedEnd(3);
  }
  return result + link.mid(last);
}

QJsonValue maskedArguments(const QJsonValue& arguments) { return maskValue(arguments); }

QString describeArguments(const QJsonValue& arguments) {
  const QJsonValue masked = maskedArguments(arguments);
  if (masked.isString()) return masked.toString();
  if (masked.isObject()) return QString::fromUtf8(QJsonDocument(masked.toObject()).toJson(QJsonDocument::Compact));
  if (masked.isArray()) return QString::fromUtf8(QJsonDocument(masked.toArray()).toJson(QJsonDocument::Compact));
  if (masked.isBool()) return masked.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (masked.isDouble()) return QString::number(masked.toDouble());
  return masked.isNull() ? QStringLiteral("null") : QString();
}

QStringList maskedCommandArgs(const QStringList& args) {
  QStringList masked;
  for (qsizetype i = 0; i < args.size(); ++i) {
    // A link, the JSON window arguments of a sub-window, or a plain word.
    masked << maskText(args[i]);
    if (isSecretOption(args[i]) && i + 1 < args.size()) {
      masked << kMask;
      ++i;
    }
  }
  return masked;
}

}  // namespace marovane::ui
