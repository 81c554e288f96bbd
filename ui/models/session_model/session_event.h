#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <nlohmann/json.hpp>

namespace marovane::ui {

// One session event: a JSON object whose "name" says what happened and whose other members are
// mostly texts. Kept in its own key order, since parts of it are handed on to other windows as
// they came.
using SessionEvent = nlohmann::ordered_json;

// The event decoded from its text; nullopt (and the parser's message in `error`) when the text is
// not a JSON object.
std::optional<SessionEvent> decodeSessionEvent(const QString& text, QString* error = nullptr);
// A global event handed to a session's dispatcher.
SessionEvent sessionEventFrom(const QJsonObject& event);

// The member as text: a string as it is, any other value in its JSON form; nullopt when absent.
std::optional<QString> eventText(const SessionEvent& event, const char* key);
// The member as text, `fallback` when absent.
QString eventTextOr(const SessionEvent& event, const char* key, const QString& fallback = {});
// The member is the text "true" (or the JSON true).
bool eventFlag(const SessionEvent& event, const char* key);
// The member as a whole number, also from its text form; nullopt when absent or not a number.
std::optional<long long> eventInt(const SessionEvent& event, const char* key);

}  // namespace marovane::ui
