#include "common/url_links/url_link_to_cmd_args.h"

#include <array>

namespace marovane::ui {

namespace {

constexpr std::array kSessionAuthorities{"connect",     "play", "file-transfer", "view-camera",
                                         "port-forward", "rdp",  "terminal",      "terminal-admin"};

bool isSessionAuthority(const QString& authority) {
  for (const char* kind : kSessionAuthorities) {
    if (authority == QLatin1String(kind)) return true;
  }
  return false;
}

bool onlySlashes(const QString& path) {
  for (QChar c : path) {
    if (c != QLatin1Char('/')) return false;
  }
  return true;
}

}  // namespace

std::optional<QStringList> urlLinkToCmdArgs(const UrlLink& link) {
  const QString& authority = link.authority;
  const QString& path = link.path;
  std::optional<QString> command;
  std::optional<QString> id;

  if (authority.isEmpty() && onlySlashes(path)) return QStringList();
  if (authority == QLatin1String("connection") && path.startsWith(QLatin1String("/new/"))) {
    command = QStringLiteral("--connect");
    id = path.mid(5);
  } else if (authority == QLatin1String("config")) {
    // Configuration links are not handled on desktop.
    return std::nullopt;
  } else if (authority == QLatin1String("password")) {
    // Nothing comes of a password link on desktop.
  } else if (isSessionAuthority(authority)) {
    command = QStringLiteral("--") + authority;
    if (path.size() > 1) id = path.mid(1);
  } else if (authority.size() > 2 && (path.size() <= 1 || path == QLatin1String("/r") || path.startsWith(QLatin1String("/r@")))) {
    // A bare ID; a relay suffix stays part of the ID for the core to read.
    command = QStringLiteral("--connect");
    id = path.size() > 1 ? authority + path : authority;
  }

  // An empty ID names no peer; it is treated as no ID rather than opening a window for it.
  if (id && id->isEmpty()) id.reset();
  const bool requestApproval = link.queryValue(QStringLiteral("request-approval")) == QStringLiteral("true");
  if (id) {
    if (auto key = link.queryValue(QStringLiteral("key"))) id = *id + QStringLiteral("?key=") + *key;
  }
  if (!command || !id) return std::nullopt;

  QStringList args{*command, *id};
  if (auto password = link.queryValue(QStringLiteral("password")); password && !requestApproval) {
    args << QStringLiteral("--password") << *password;
  }
  if (requestApproval) args << QStringLiteral("--request-approval");
  if (auto switchUuid = link.queryValue(QStringLiteral("switch_uuid"))) args << QStringLiteral("--switch_uuid") << *switchUuid;
  if (link.queryValue(QStringLiteral("relay"))) args << QStringLiteral("--relay");
  return args;
}

}  // namespace marovane::ui
