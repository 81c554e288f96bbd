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

QString maskText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
      const QJsonDocument masked =
          document.isObject() ? QJsonDocument(maskObject(document.object())) : QJsonDocument(maskArray(document.array()));
      return QString::fromUtf8(masked.toJson(QJsonDocument::Compact));
    }
  }
  return maskedLinkText(text);
}

QJsonValue maskValue(const QJsonValue& value) {
  if (value.isObject()) return maskObject(value.toObject());
  if (value.isArray()) return maskArray(value.toArray());
  if (value.isString()) return maskText(value.toString());
  return value;
}

}  // namespace

bool isSecretKey(const QString& key) {
  return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("connToken"), Qt::CaseInsensitive) == 0;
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
    masked << maskedLinkText(args[i]);
    if (args[i] == QLatin1String("--password") && i + 1 < args.size()) {
      masked << kMask;
      ++i;
    }
  }
  return masked;
}

}  // namespace marovane::ui
