#include "launch_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cstdint>

namespace marovane::app {

namespace {

const QString kArgumentsKey = QStringLiteral("arguments");

LaunchReading broken() { return {LaunchReading::State::broken, {}}; }

}  // namespace

QByteArray encodeLaunch(const QStringList& args) {
  const QByteArray body =
      QJsonDocument(QJsonObject{{kArgumentsKey, QJsonArray::fromStringList(args)}}).toJson(QJsonDocument::Compact);
  if (std::size_t(body.size()) > kLaunchBodyLimit) return {};
  QByteArray message(qsizetype(kLaunchHeaderSize), '\0');
  const auto size = std::uint32_t(body.size());
  for (std::size_t i = 0; i < kLaunchHeaderSize; ++i) {
    message[qsizetype(i)] = char((size >> (8 * (kLaunchHeaderSize - 1 - i))) & 0xFF);
  }
  return message + body;
}

LaunchReading readLaunch(QByteArrayView received) {
  if (std::size_t(received.size()) < kLaunchHeaderSize) return {};
  std::size_t size = 0;
  for (std::size_t i = 0; i < kLaunchHeaderSize; ++i) size = (size << 8) | std::uint8_t(received[qsizetype(i)]);
  if (size > kLaunchBodyLimit) return broken();
  const std::size_t whole = kLaunchHeaderSize + size;
  if (std::size_t(received.size()) < whole) return {};
  if (std::size_t(received.size()) > whole) return broken();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(received.sliced(qsizetype(kLaunchHeaderSize)).toByteArray(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return broken();
  const QJsonValue arguments = doc.object().value(kArgumentsKey);
  if (!arguments.isArray()) return broken();
  LaunchReading reading{LaunchReading::State::complete, {}};
  for (const QJsonValue& argument : arguments.toArray()) {
    if (!argument.isString()) return broken();
    reading.arguments.append(argument.toString());
  }
  return reading;
}

}  // namespace marovane::app
