#include "common/main_window_methods/main_window_call_parsing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <climits>
#include <cmath>

#include "common/window_env/screen_rects.h"

namespace marovane::ui {

namespace {

constexpr WindowType kAllWindowTypes[] = {WindowType::Main,       WindowType::RemoteDesktop, WindowType::FileTransfer,
                                          WindowType::ViewCamera, WindowType::PortForward,   WindowType::Terminal,
                                          WindowType::Unknown};

std::optional<WindowType> windowTypeByName(const QString& name) {
  for (WindowType type : kAllWindowTypes) {
    if (windowTypeName(type) == name) return type;
  }
  return std::nullopt;
}

std::optional<int> integerValue(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (std::trunc(number) != number || number < INT_MIN || number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

std::variant<MoveTabRequest, MoveTabParseFailure> parseMoveTabRequest(const QJsonValue& arguments) {
  const QString text = arguments.isString() ? arguments.toString() : QString();
  const QStringList fields = text.split(QLatin1Char(','));
  MoveTabParseFailure failure;
  MoveTabRequest request;

  bool idOk = false;
  request.windowId = fields.value(0).toInt(&idOk);
  if (!idOk) {
    failure.logLines << QStringLiteral("Failed to parse window id '%1': not an integer: '%2'").arg(text, fields.value(0));
  }
  std::optional<WindowType> type;
  if (fields.size() < 4) {
    failure.logLines << QStringLiteral("Failed to parse window type '%1': expected 4 fields, got %2")
                            .arg(text)
                            .arg(fields.size());
  } else if (type = windowTypeByName(fields[3]); !type) {
    failure.logLines << QStringLiteral("Failed to parse window type '%1': no window type named '%2'").arg(text, fields[3]);
  }
  if (!failure.logLines.isEmpty()) return failure;
  request.peerId = fields[1];
  request.sessionId = fields[2];
  request.type = *type;
  return request;
}

std::optional<OpenMonitorRequest> parseOpenMonitorRequest(const QJsonValue& arguments) {
  if (!arguments.isString()) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(arguments.toString().toUtf8());
  if (!document.isObject()) return std::nullopt;
  const QJsonObject map = document.object();
  const auto windowId = integerValue(map.value(QLatin1String("window_id")));
  const QJsonValue peerId = map.value(QLatin1String("peer_id"));
  const auto display = integerValue(map.value(QLatin1String("display")));
  const auto displayCount = integerValue(map.value(QLatin1String("display_count")));
  const auto windowType = integerValue(map.value(QLatin1String("window_type")));
  if (!windowId || !peerId.isString() || !display || !displayCount || !windowType) return std::nullopt;
  return OpenMonitorRequest{*windowId, peerId.toString(), *display, *displayCount, *windowType, parseParamScreenRect(map)};
}

std::optional<int> parseWindowIdText(const QJsonValue& arguments) {
  if (!arguments.isString()) return std::nullopt;
  bool ok = false;
  const int id = arguments.toString().toInt(&ok);
  return ok ? std::optional(id) : std::nullopt;
}

std::optional<int> parseWindowIdMap(const QJsonValue& arguments) {
  if (!arguments.isObject()) return std::nullopt;
  return integerValue(arguments.toObject().value(QLatin1String("id")));
}

}  // namespace marovane::ui
