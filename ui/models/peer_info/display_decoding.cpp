#include "models/peer_info/display_decoding.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>

#include "log/log.h"

namespace marovane::ui {

namespace {

using Json = nlohmann::ordered_json;

auto logger() { return vqx::log::get("App::peer_info"); }

bool isInteger(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

double doubleOr(const Json& object, const char* key, double fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

int intOr(const Json& object, const char* key, int fallback) {
  const auto it = object.find(key);
  if (it == object.end() || !isInteger(*it)) return fallback;
  const auto value = it->get<long long>();
  return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

// The text form of a JSON value: a string as it is, anything else as JSON.
QString textForm(const Json& value) {
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

double scaleFrom(const Json& scaledWidthValue, int width) {
  const QString text = textForm(scaledWidthValue);
  bool ok = false;
  const int scaledWidth = text.trimmed().toInt(&ok);
  if (ok && scaledWidth > 0 && width > 0) {
    return std::max(static_cast<double>(width) / static_cast<double>(scaledWidth), 1.0);
  }
  logger()->debug("Invalid scaled_width ({}) or width ({}), using default scale 1.0", text.toStdString(), width);
  return 1.0;
}

std::optional<Json> parseJson(const QString& text, std::string& error) {
  try {
    return Json::parse(text.toStdString());
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  return std::nullopt;
}

}  // namespace

Display displayFromEvent(const nlohmann::ordered_json& displayObject) {
  Display display;
  if (!displayObject.is_object()) return display;
  display.x = doubleOr(displayObject, "x", 0);
  display.y = doubleOr(displayObject, "y", 0);
  display.width = intOr(displayObject, "width", display.width);
  display.height = intOr(displayObject, "height", display.height);
  const auto embedded = displayObject.find("cursor_embedded");
  display.cursorEmbedded = embedded != displayObject.end() && embedded->is_number() && *embedded == 1;
  display.originalWidth = intOr(displayObject, "original_width", -1);
  display.originalHeight = intOr(displayObject, "original_height", -1);
  const auto scaledWidth = displayObject.find("scaled_width");
  if (scaledWidth != displayObject.end() && !scaledWidth->is_null()) {
    display.scale = scaleFrom(*scaledWidth, display.width);
  }
  return display;
}

std::optional<std::vector<Display>> decodeDisplays(const QString& text) {
  std::string error;
  const auto json = parseJson(text, error);
  if (json && !json->is_array()) error = "not a list";
  if (json && json->is_array()) {
    std::vector<Display> displays;
    displays.reserve(json->size());
    for (const auto& element : *json) {
      if (!element.is_object()) {
        error = "a display is not an object";
        break;
      }
      displays.push_back(displayFromEvent(element));
    }
    if (error.empty()) return displays;
  }
  logger()->warn("Failed to decode displays: {}", error);
  return std::nullopt;
}

std::optional<std::vector<Resolution>> parseResolutions(const QString& text) {
  std::string error;
  auto json = parseJson(text, error);
  if (json && json->is_object()) {
    const auto member = json->find("resolutions");
    json = member == json->end() ? Json() : *member;
  }
  if (json && json->is_array()) {
    std::vector<Resolution> resolutions;
    for (const auto& element : *json) {
      if (!element.is_object()) continue;
      const int width = intOr(element, "width", 0);
      const int height = intOr(element, "height", 0);
      if (width > 0 && height > 0) resolutions.push_back({width, height});
    }
    std::stable_sort(resolutions.begin(), resolutions.end(), [](const Resolution& a, const Resolution& b) {
      return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    return resolutions;
  }
  if (json) error = "not a list of resolutions";
  logger()->warn("Failed to parse resolutions:{}", error);
  return std::nullopt;
}

Features decodeFeatures(const QString& text) {
  const Json json = Json::parse(text.toStdString(), nullptr, false);
  Features features;
  if (!json.is_object()) return features;
  const auto privacy = json.find("privacy_mode");
  features.privacyMode = privacy != json.end() && privacy->is_boolean() && privacy->get<bool>();
  return features;
}

}  // namespace marovane::ui
