#include "models/session_model/session_event.h"

#include <QJsonDocument>
#include <charconv>

namespace marovane::ui {

std::optional<SessionEvent> decodeSessionEvent(const QString& text, QString* error) {
  const QByteArray utf8 = text.toUtf8();
  SessionEvent event = SessionEvent::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  if (event.is_discarded() || !event.is_object()) {
    if (error != nullptr) *error = event.is_discarded() ? QStringLiteral("invalid JSON") : QStringLiteral("not an object");
    return std::nullopt;
  }
  return event;
}

SessionEvent sessionEventFrom(const QJsonObject& event) {
  const QByteArray text = QJsonDocument(event).toJson(QJsonDocument::Compact);
  return SessionEvent::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

std::optional<QString> eventText(const SessionEvent& event, const char* key) {
  if (!event.is_object()) return std::nullopt;
  auto it = event.find(key);
  if (it == event.end()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

QString eventTextOr(const SessionEvent& event, const char* key, const QString& fallback) {
  return eventText(event, key).value_or(fallback);
}

bool eventFlag(const SessionEvent& event, const char* key) {
  if (!event.is_object()) return false;
  auto it = event.find(key);
  if (it == event.end()) return false;
  return (it->is_boolean() && it->get<bool>()) || (it->is_string() && it->get<std::string>() == "true");
}

std::optional<long long> eventInt(const SessionEvent& event, const char* key) {
  if (!event.is_object()) return std::nullopt;
  auto it = event.find(key);
  if (it == event.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (!it->is_string()) return std::nullopt;
  const std::string text = it->get<std::string>();
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace marovane::ui
