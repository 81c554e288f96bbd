#include "common/url_links/uni_links_channel.h"

#include "common/url_links/url_link.h"

namespace marovane::ui {

std::optional<QString> firstLinkArgument(const QStringList& args, const QString& corePrefix) {
  const QString scheme = corePrefix.section(QLatin1Char(':'), 0, 0).toLower();
  if (scheme.isEmpty()) return std::nullopt;
  for (const QString& arg : args) {
    const auto link = UrlLink::parse(arg);
    if (link && link->scheme == scheme) return arg;
  }
  return std::nullopt;
}

}  // namespace marovane::ui
