#pragma once

#include <QString>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace marovane::ui {

// Permission name to granted; the session's event receiver and its cached data share one map.
using SessionPermissions = std::map<QString, bool>;

// What a window taking over a live session needs to show it at once, as JSON text.
struct CachedPeerData {
  // Always empty; kept for the form of the text.
  nlohmann::ordered_json updatePrivacyMode = nlohmann::ordered_json::object();
  // The last "peer_info" event without its "resolutions".
  nlohmann::ordered_json peerInfo = nlohmann::ordered_json::object();
  // The last "cursor_id" event, or {"id": ...} after a cursor image; empty when none.
  nlohmann::ordered_json lastCursorId = nlohmann::ordered_json::object();
  // Shared with the live session so the text always tells the current grants.
  std::shared_ptr<SessionPermissions> permissions = std::make_shared<SessionPermissions>();
  bool secure = false;
  bool direct = false;
  QString streamType;

  QString toString() const;
  // None, with a log line, unless every member is there with its JSON kind.
  static std::optional<CachedPeerData> fromString(const QString& text);
};

}  // namespace marovane::ui
