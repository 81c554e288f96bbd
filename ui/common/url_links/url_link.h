#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace marovane::ui {

// A URL-scheme link split into what the link handling reads. The authority is taken from the
// link's own text: a parser that normalises hosts would turn a numeric peer ID such as
// "123456789" into an IPv4 address and connect to the wrong peer.
struct UrlLink {
  QString text;       // the link as received
  QString scheme;     // lower case
  QString authority;  // the host part, percent-decoded, lower case; "" when there is none
  QString path;       // percent-decoded
  // The query items in order, percent-decoded; keys as written.
  std::vector<std::pair<QString, QString>> query;

  // None when the text is not a link with a scheme.
  static std::optional<UrlLink> parse(const QString& text);

  // The value of the last query item whose key equals `lowerKey` when lower-cased.
  std::optional<QString> queryValue(const QString& lowerKey) const;
};

}  // namespace marovane::ui
