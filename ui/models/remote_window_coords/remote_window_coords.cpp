#include "models/remote_window_coords/remote_window_coords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace marovane::ui {

namespace {

// Thrown inside the decoders only; a record that throws it decodes as none.
struct Missing {};

QJsonObject objectOf(const QJsonValue& value) {
  if (!value.isObject()) throw Missing{};
  return value.toObject();
}

double numberOf(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) throw Missing{};
  return value.toDouble();
}

nlohmann::ordered_json rectJson(const QRectF& rect) {
  return {{"l", rect.left()}, {"t", rect.top()}, {"w", rect.width()}, {"h", rect.height()}};
}

QRectF rectOf(const QJsonValue& value) {
  const QJsonObject rect = objectOf(value);
  const double left = numberOf(rect, "l");
  const double top = numberOf(rect, "t");
  return QRectF(QPointF(left, top), QPointF(left + numberOf(rect, "w"), top + numberOf(rect, "h")));
}

CanvasCoords canvasOf(const QJsonValue& value) {
  const QJsonObject object = objectOf(value);
  CanvasCoords canvas;
  canvas.x = numberOf(object, "x");
  canvas.y = numberOf(object, "y");
  canvas.scale = numberOf(object, "scale");
  canvas.scrollX = numberOf(object, "scrollX");
  canvas.scrollY = numberOf(object, "scrollY");
  if (!object.contains(QLatin1String("scrollStyle"))) throw Missing{};
  try {
    canvas.scrollStyle = scroll_style::fromString(object.value(QLatin1String("scrollStyle")).toString());
  } catch (const std::invalid_argument&) {
    canvas.scrollStyle = ScrollStyle::scrollauto;
  }
  const QJsonObject size = objectOf(object.value(QLatin1String("size")));
  canvas.size = QSizeF(numberOf(size, "w"), numberOf(size, "h"));
  return canvas;
}

CursorCoords cursorOf(const QJsonValue& value) {
  const QJsonObject object = objectOf(value);
  return CursorCoords{numberOf(object, "offset_x"), numberOf(object, "offset_y")};
}

// A JSON text is decoded first; anything else is taken as it is.
QJsonValue parsedIfText(const QJsonValue& json) {
  if (!json.isString()) return json;
  const QJsonDocument document = QJsonDocument::fromJson(json.toString().toUtf8());
  return document.isObject() ? QJsonValue(document.object()) : QJsonValue(QJsonValue::Undefined);
}

template <typename Record, typename Decode>
std::optional<Record> decoded(const QJsonValue& json, Decode decode) {
  try {
    return decode(parsedIfText(json));
  } catch (const Missing&) {
    return std::nullopt;
  }
}

}  // namespace

nlohmann::ordered_json CanvasCoords::toJson() const {
  return {{"x", x},
          {"y", y},
          {"scale", scale},
          {"scrollX", scrollX},
          {"scrollY", scrollY},
          {"scrollStyle", toString(scrollStyle).toStdString()},
          {"size", {{"w", size.width()}, {"h", size.height()}}}};
}

std::optional<CanvasCoords> CanvasCoords::fromJson(const QJsonValue& json) {
  return decoded<CanvasCoords>(json, canvasOf);
}

nlohmann::ordered_json CursorCoords::toJson() const { return {{"offset_x", offsetX}, {"offset_y", offsetY}}; }

std::optional<CursorCoords> CursorCoords::fromJson(const QJsonValue& json) {
  return decoded<CursorCoords>(json, cursorOf);
}

nlohmann::ordered_json RemoteWindowCoords::toJson() const {
  return {{"canvas", canvas.toJson()},
          {"cursor", cursor.toJson()},
          {"windowRect", rectJson(windowRect)},
          {"remoteRect", rectJson(remoteRect)}};
}

QString RemoteWindowCoords::toJsonText() const { return QString::fromStdString(toJson().dump()); }

std::optional<RemoteWindowCoords> RemoteWindowCoords::fromJson(const QJsonValue& json) {
  return decoded<RemoteWindowCoords>(json, [](const QJsonValue& value) {
    const QJsonObject object = objectOf(value);
    RemoteWindowCoords coords;
    coords.canvas = canvasOf(object.value(QLatin1String("canvas")));
    coords.cursor = cursorOf(object.value(QLatin1String("cursor")));
    coords.windowRect = rectOf(object.value(QLatin1String("windowRect")));
    coords.remoteRect = rectOf(object.value(QLatin1String("remoteRect")));
    return coords;
  });
}

}  // namespace marovane::ui
