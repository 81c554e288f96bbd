#include "common/window_env/last_window_position.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "log/log.h"

namespace marovane::ui {

namespace {

using Json = nlohmann::ordered_json;

Json number(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json flag(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }

std::optional<double> readNumber(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  // An integer without a fractional part is not a stored frame value.
  if (!it->is_number_float()) throw std::invalid_argument(std::string(key) + " is not a real");
  return it->get<double>();
}

std::optional<bool> readFlag(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw std::invalid_argument(std::string(key) + " is not a bool");
  return it->get<bool>();
}

}  // namespace

std::optional<LastWindowPosition> LastWindowPosition::loadFromString(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  try {
    const Json object = Json::parse(text.toStdString());
    if (!object.is_object()) throw std::invalid_argument("not an object");
    LastWindowPosition pos;
    pos.width = readNumber(object, "width");
    pos.height = readNumber(object, "height");
    pos.offsetWidth = readNumber(object, "offsetWidth");
    pos.offsetHeight = readNumber(object, "offsetHeight");
    pos.isMaximized = readFlag(object, "isMaximized");
    pos.isFullscreen = readFlag(object, "isFullscreen");
    return pos;
  } catch (const std::exception& error) {
    vqx::log::get("App::window_env")
        ->warn("Failed to load LastWindowPosition \"{}\" {}", text.toStdString(), error.what());
    return std::nullopt;
  }
}

QString LastWindowPosition::toString() const {
  Json object = {{"width", number(width)},
                 {"height", number(height)},
                 {"offsetWidth", number(offsetWidth)},
                 {"offsetHeight", number(offsetHeight)},
                 {"isMaximized", flag(isMaximized)},
                 {"isFullscreen", flag(isFullscreen)}};
  return QString::fromStdString(object.dump());
}

}  // namespace marovane::ui
