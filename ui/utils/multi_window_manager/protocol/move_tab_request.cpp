#include "utils/multi_window_manager/protocol/move_tab_request.h"

#include <QStringList>
#include <optional>

#include "utils/multi_window_manager/protocol/window_method_wire.h"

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

}  // namespace

QJsonValue MoveTabRequest::toWire() const {
  return QJsonValue(QStringList{QString::number(windowId), peerId, sessionId, windowTypeName(type)}.join(u','));
}

MoveTabRequest MoveTabRequest::fromWire(const QJsonValue& wire) {
  const QString text = wire.isString() ? wire.toString() : QString();
  const QStringList fields = text.split(QLatin1Char(','));
  QStringList failures;
  MoveTabRequest request;

  bool idOk = false;
  request.windowId = fields.value(0).toInt(&idOk);
  if (!idOk) {
    failures << QStringLiteral("Failed to parse window id '%1': not an integer: '%2'").arg(text, fields.value(0));
  }
  std::optional<WindowType> type;
  if (fields.size() < 4) {
    failures << QStringLiteral("Failed to parse window type '%1': expected 4 fields, got %2").arg(text).arg(fields.size());
  } else if (type = windowTypeByName(fields[3]); !type) {
    failures << QStringLiteral("Failed to parse window type '%1': no window type named '%2'").arg(text, fields[3]);
  }
  if (!failures.isEmpty()) throw window_wire::ReadError(failures);
  request.peerId = fields[1];
  request.sessionId = fields[2];
  request.type = *type;
  return request;
}

}  // namespace marovane::ui
