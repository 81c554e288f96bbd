#include "utils/multi_window_manager/window_arguments.h"

#include <nlohmann/json.hpp>

namespace marovane::ui {

namespace {

using Json = nlohmann::ordered_json;

Json text(const QString& value) { return value.toStdString(); }

Json optionalText(const std::optional<QString>& value) { return value ? text(*value) : Json(nullptr); }

QString dump(const Json& json) {
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json sessionHead(const NewSessionArguments& args) {
  Json json = Json::object();
  json["type"] = windowTypeIndex(args.type);
  json["id"] = text(args.peerId);
  json["password"] = optionalText(args.password);
  json["forceRelay"] = args.forceRelay;
  return json;
}

}  // namespace

QString newSessionArgumentsJson(const NewSessionArguments& args) {
  Json json = sessionHead(args);
  if (args.switchUuid) json["switch_uuid"] = text(*args.switchUuid);
  if (args.isRDP) json["isRDP"] = *args.isRDP;
  if (args.isSharedPassword) json["isSharedPassword"] = *args.isSharedPassword;
  if (args.connToken) json["connToken"] = text(*args.connToken);
  if (!args.loginMethod.isEmpty()) json["loginMethod"] = text(args.loginMethod);
  return dump(json);
}

QString terminalArgumentsJson(const NewSessionArguments& args) {
  Json json = sessionHead(args);
  json["isSharedPassword"] = args.isSharedPassword ? Json(*args.isSharedPassword) : Json(nullptr);
  json["connToken"] = optionalText(args.connToken);
  if (!args.loginMethod.isEmpty()) json["loginMethod"] = text(args.loginMethod);
  return dump(json);
}

QString movedTabArgumentsJson(WindowType type, const QString& peerId, int tabWindowId, const QString& sessionId) {
  Json json = Json::object();
  json["type"] = windowTypeIndex(type);
  json["id"] = text(peerId);
  json["tab_window_id"] = tabWindowId;
  json["session_id"] = text(sessionId);
  return dump(json);
}

QString monitorSessionArgumentsJson(int windowTypeIndex, const QString& peerId, int tabWindowId, int display,
                                    const std::vector<int>& displays, const std::optional<QRectF>& screenRect) {
  Json json = Json::object();
  json["type"] = windowTypeIndex;
  json["id"] = text(peerId);
  json["tab_window_id"] = tabWindowId;
  json["display"] = display;
  json["displays"] = displays;
  if (screenRect) {
    Json rect = Json::object();
    rect["l"] = screenRect->left();
    rect["t"] = screenRect->top();
    rect["r"] = screenRect->right();
    rect["b"] = screenRect->bottom();
    json["screen_rect"] = rect;
  }
  return dump(json);
}

std::vector<int> monitorDisplays(int display, int displayCount) {
  if (display != -1) return {display};
  std::vector<int> displays;
  for (int i = 0; i < displayCount; ++i) displays.push_back(i);
  return displays;
}

}  // namespace marovane::ui
