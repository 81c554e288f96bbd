#pragma once

// What the generated window methods are built on: the refusal of arguments that cannot be read,
// and the readers and writers of the JSON members and replies.

#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "utils/multi_window_manager/protocol/nullable.h"

namespace marovane::ui {

// The arguments of a method that takes none.
struct NoArguments {
  bool operator==(const NoArguments&) const = default;
};

// Arguments that a window method cannot take. Unless the method's registration answers them
// itself, the caller gets this error (an std::invalid_argument) as the reply.
class WindowMethodArgumentError : public std::invalid_argument {
 public:
  WindowMethodArgumentError(const QString& method, QStringList reasons, std::optional<QString> jsonError = std::nullopt);

  const QString& method() const { return method_; }
  const QStringList& reasons() const { return reasons_; }
  // What the JSON reader said of a text that is no JSON object ("no error occurred" for JSON of
  // another shape); none when the arguments were no text.
  const std::optional<QString>& jsonError() const { return jsonError_; }

 private:
  QString method_;
  QStringList reasons_;
  std::optional<QString> jsonError_;
};

namespace window_wire {

using Json = nlohmann::ordered_json;

// A record that cannot be read: each reason says what is wrong.
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(QStringList reasons);
  const QStringList& reasons() const { return reasons_; }

 private:
  QStringList reasons_;
};

// Each reader answers none for a value of another type.
std::optional<int> readInt(const QJsonValue& value);
std::optional<bool> readBool(const QJsonValue& value);
std::optional<double> readDouble(const QJsonValue& value);
std::optional<QString> readText(const QJsonValue& value);
// The whole numbers of a list; other items are skipped.
std::optional<std::vector<int>> readIntList(const QJsonValue& value);
// {"l","t","r","b"}: none unless all four are numbers, since a missing side would fill the
// wrong part of the screen.
std::optional<QRectF> readRect(const QJsonValue& value);

template <typename T>
T required(std::optional<T> value, const char* key, const char* what) {
  if (!value) throw ReadError({QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(what))});
  return std::move(*value);
}

template <typename Reader>
auto readNullable(const QJsonValue& value, Reader reader) -> Nullable<typename decltype(reader(value))::value_type> {
  if (value.isUndefined()) return {};
  if (value.isNull()) return nullptr;
  auto read = reader(value);
  if (!read) return {};
  return *std::move(read);
}

Json toJson(int value);
Json toJson(bool value);
Json toJson(double value);
Json toJson(const QString& value);
Json toJson(const std::vector<int>& value);
Json toJson(const QRectF& value);

// Texts are written as they are; a character that cannot be encoded is replaced.
QString jsonText(const Json& json);
QJsonObject jsonObject(const Json& json);

// The object of arguments sent as its JSON text (or as the object itself).
QJsonObject objectOfJsonText(const QJsonValue& wire, const char* method);
QJsonObject objectOf(const QJsonValue& wire, const char* method);
QString textOf(const QJsonValue& wire, const char* method);

// Replies of another type end the call with a MultiWindowError.
bool boolReply(const QJsonValue& reply, int windowId, const char* method);
QString textReply(const QJsonValue& reply, int windowId, const char* method);

}  // namespace window_wire

}  // namespace marovane::ui
