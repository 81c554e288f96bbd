#include "common/widgets/dialog/whitelist_entries.h"

#include <arpa/inet.h>

#include <QRegularExpression>

namespace marovane::ui {

namespace {

const QRegularExpression& ipv4Pattern() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
      R"((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\.)"
      R"((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0))"
      R"((\/([1-9]|[1-2][0-9]|3[0-2])){0,1})")));
  return pattern;
}

const QRegularExpression& ipv6PrefixPattern() {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[1-9]|[1-9][0-9]|1[0-1][0-9]|12[0-8]")));
  return pattern;
}

// Only hexadecimal digits and colons: no dotted IPv4 tail, no zone, nothing the parser would
// read in another way.
bool hexAndColons(const QString& text) {
  for (const QChar c : text) {
    if (c != u':' && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) return false;
  }
  return true;
}

// The system's parser rather than a pattern: nested repetitions backtrack exponentially on long
// runs of digits, and a pattern of groups accepts what is no address (a group of eight digits,
// nine groups).
bool isIpv6Entry(const QString& entry) {
  const qsizetype slash = entry.indexOf(u'/');
  const QString address = slash < 0 ? entry : entry.left(slash);
  if (slash >= 0 && !ipv6PrefixPattern().match(entry.mid(slash + 1)).hasMatch()) return false;
  if (address.isEmpty() || address.size() > INET6_ADDRSTRLEN || !hexAndColons(address)) return false;
  const QByteArray latin = address.toLatin1();
  in6_addr parsed{};
  return ::inet_pton(AF_INET6, latin.constData(), &parsed) == 1;
}

const QRegularExpression& separators() {
  // White space as a user sees it, Unicode's included, as well as commas and semicolons.
  static const QRegularExpression pattern(QStringLiteral("[\\s,;\\n]+"), QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

}  // namespace

bool isValidIpWhitelistEntry(const QString& entry) {
  return ipv4Pattern().match(entry).hasMatch() || isIpv6Entry(entry);
}

bool isValidIdWhitelistEntry(const QString& entry) {
  for (const char32_t c : entry.toUcs4()) {
    if (c < 32 || (c >= 127 && c <= 159)) return false;
  }
  return true;
}

QString whitelistEditedForm(const QString& stored, const QString& defaultValue) {
  if (stored == defaultValue) return {};
  return stored.split(u',').join(u'\n');
}

WhitelistSubmit checkWhitelistSubmit(WhitelistKind kind, const QString& text, const QString& defaultValue,
                                     const TranslateText& translate) {
  WhitelistSubmit submit;
  const QString trimmed = text.trimmed();
  if (!trimmed.isEmpty()) {
    QStringList entries = trimmed.split(separators());
    if (kind == WhitelistKind::id) entries.removeAll(QString());
    for (const QString& entry : entries) {
      const bool valid = kind == WhitelistKind::ip ? isValidIpWhitelistEntry(entry) : isValidIdWhitelistEntry(entry);
      if (!valid) {
        submit.error = translate(kind == WhitelistKind::ip ? QStringLiteral("Invalid IP") : QStringLiteral("Invalid ID")) +
                       QLatin1Char(' ') + entry;
        return submit;
      }
    }
    submit.value = entries.join(u',');
  }
  if (submit.value.trimmed().isEmpty()) submit.value = defaultValue;
  submit.store = true;
  return submit;
}

}  // namespace marovane::ui
