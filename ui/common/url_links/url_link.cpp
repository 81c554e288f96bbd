#include "common/url_links/url_link.h"

#include <QUrl>
#include <QUrlQuery>

namespace marovane::ui {

namespace {

// The host of "scheme://[userinfo@]host[:port]/..." as written, or "" when the link has no
// authority. Brackets of an IPv6 literal are kept.
QString rawHost(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0 || text.mid(colon + 1, 2) != QLatin1String("//")) return QString();
  const qsizetype start = colon + 3;
  qsizetype end = start;
  while (end < text.size() && text[end] != QLatin1Char('/') && text[end] != QLatin1Char('?') &&
         text[end] != QLatin1Char('#')) {
    ++end;
  }
  QString authority = text.mid(start, end - start);
  const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) authority = authority.mid(at + 1);
  const qsizetype bracket = authority.lastIndexOf(QLatin1Char(']'));
  const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
  if (port > bracket) authority.truncate(port);
  return QUrl::fromPercentEncoding(authority.toUtf8());
}

}  // namespace

std::optional<UrlLink> UrlLink::parse(const QString& text) {
  const QUrl url(text, QUrl::TolerantMode);
  if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  UrlLink link;
  link.text = text;
  link.scheme = url.scheme().toLower();
  link.authority = rawHost(text).toLower();
  link.path = url.path(QUrl::FullyDecoded);
  const QUrlQuery query(url);
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) link.query.emplace_back(key, value);
  return link;
}

std::optional<QString> UrlLink::queryValue(const QString& lowerKey) const {
  std::optional<QString> found;
  for (const auto& [key, value] : query) {
    if (key.toLower() == lowerKey) found = value;
  }
  return found;
}

}  // namespace marovane::ui
