#include "utils/multi_window_manager/protocol/window_method_wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <climits>
#include <cmath>
#include <string>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

namespace {

const QString kNotAnObject = QStringLiteral("the arguments are not a JSON object");

std::string describe(const QString& method, const QStringList& reasons) {
  return QString(method + QStringLiteral(": ") + reasons.join(QStringLiteral("; "))).toStdString();
}

}  // namespace

WindowMethodArgumentError::WindowMethodArgumentError(const QString& method, QStringList reasons,
                                                     std::optional<QString> jsonError)
    : std::invalid_argument(describe(method, reasons)),
      method_(method),
      reasons_(std::move(reasons)),
      jsonError_(std::move(jsonError)) {}

namespace window_wire {

ReadError::ReadError(QStringList reasons)
    : std::runtime_error(reasons.join(QStringLiteral("; ")).toStdString()), reasons_(std::move(reasons)) {}

std::optional<int> readInt(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (std::trunc(number) != number || number < INT_MIN || number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<bool> readBool(const QJsonValue& value) {
  if (!value.isBool()) return std::nullopt;
  return value.toBool();
}

std::optional<double> readDouble(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  return value.toDouble();
}

std::optional<QString> readText(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<std::vector<int>> readIntList(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  std::vector<int> numbers;
  for (const QJsonValue& item : value.toArray()) {
    if (const auto number = readInt(item)) numbers.push_back(*number);
  }
  return numbers;
}

std::optional<QRectF> readRect(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject sides = value.toObject();
  const auto l = readDouble(sides.value(QLatin1String("l")));
  const auto t = readDouble(sides.value(QLatin1String("t")));
  const auto r = readDouble(sides.value(QLatin1String("r")));
  const auto b = readDouble(sides.value(QLatin1String("b")));
  if (!l || !t || !r || !b) return std::nullopt;
  return QRectF(QPointF(*l, *t), QPointF(*r, *b));
}

Json toJson(int value) { return value; }
Json toJson(bool value) { return value; }
Json toJson(double value) { return value; }
Json toJson(const QString& value) { return value.toStdString(); }
Json toJson(const std::vector<int>& value) { return value; }

Json toJson(const QRectF& value) {
  Json rect = Json::object();
  rect["l"] = value.left();
  rect["t"] = value.top();
  rect["r"] = value.right();
  rect["b"] = value.bottom();
  return rect;
}

QString jsonText(const Json& json) {
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QJsonObject jsonObject(const Json& json) { return QJsonDocument::fromJson(jsonText(json).toUtf8()).object(); }

QJsonObject objectOfJsonText(const QJsonValue& wire, const char* method) {
  if (wire.isObject()) return wire.toObject();
  if (!wire.isString()) throw WindowMethodArgumentError(QString::fromLatin1(method), {kNotAnObject});
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(wire.toString().toUtf8(), &error);
  if (!document.isObject()) {
    throw WindowMethodArgumentError(QString::fromLatin1(method), {kNotAnObject}, error.errorString());
  }
  return document.object();
}

QJsonObject objectOf(const QJsonValue& wire, const char* method) {
  if (!wire.isObject()) throw WindowMethodArgumentError(QString::fromLatin1(method), {kNotAnObject});
  return wire.toObject();
}

QString textOf(const QJsonValue& wire, const char* method) {
  if (!wire.isString()) {
    throw WindowMethodArgumentError(QString::fromLatin1(method), {QStringLiteral("the arguments are not text")});
  }
  return wire.toString();
}

bool boolReply(const QJsonValue& reply, int windowId, const char* method) {
  if (!reply.isBool()) {
    throw MultiWindowError("window " + std::to_string(windowId) + " answered " + method +
                           " with a value that is not a bool");
  }
  return reply.toBool();
}

QString textReply(const QJsonValue& reply, int windowId, const char* method) {
  if (!reply.isString()) {
    throw MultiWindowError("window " + std::to_string(windowId) + " answered " + method +
                           " with a value that is not text");
  }
  return reply.toString();
}

}  // namespace window_wire

}  // namespace marovane::ui
