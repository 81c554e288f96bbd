#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace marovane::ui {

// One touch message: {"k": "touch", "v": {"t": type, "v": value}}, its values JSON numbers.
struct PointerEventToCore {
  std::string k = "touch";
  std::string t;
  nlohmann::ordered_json v;

  static PointerEventToCore scale(int value) { return {"touch", "scale", value}; }
  static PointerEventToCore pan(std::string type, long long x, long long y) {
    return {"touch", std::move(type), nlohmann::ordered_json{{"x", x}, {"y", y}}};
  }
  nlohmann::ordered_json toJson() const { return {{"k", k}, {"v", {{"t", t}, {"v", v}}}}; }
};

}  // namespace marovane::ui
