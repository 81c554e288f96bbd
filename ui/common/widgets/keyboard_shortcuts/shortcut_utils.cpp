#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"

#include <array>

namespace marovane::ui {

namespace {

constexpr std::array<const char*, 4> kModOrder = {"primary", "ctrl", "alt", "shift"};

template <typename Json>
bool isModName(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.template get_ref<const std::string&>();
  for (const char* name : kModOrder)
    if (text == name) return true;
  return false;
}

}  // namespace

std::optional<QString> physicalKeyName(std::uint32_t hidUsage) {
  if ((hidUsage >> 16) != 0x07) return std::nullopt;
  const std::uint32_t id = hidUsage & 0xFFFF;
  if (id >= 0x04 && id <= 0x1D) return QString(QChar(u'a' + static_cast<char16_t>(id - 0x04)));
  if (id >= 0x1E && id <= 0x26) return QStringLiteral("digit%1").arg(id - 0x1E + 1);
  if (id >= 0x3A && id <= 0x45) return QStringLiteral("f%1").arg(id - 0x3A + 1);
  switch (id) {
    case 0x27: return QStringLiteral("digit0");
    case 0x28:
    case 0x58: return QStringLiteral("enter");
    case 0x2A: return QStringLiteral("backspace");
    case 0x2B: return QStringLiteral("tab");
    case 0x2C: return QStringLiteral("space");
    case 0x49: return QStringLiteral("insert");
    case 0x4A: return QStringLiteral("home");
    case 0x4B: return QStringLiteral("page_up");
    case 0x4C: return QStringLiteral("delete");
    case 0x4D: return QStringLiteral("end");
    case 0x4E: return QStringLiteral("page_down");
    case 0x4F: return QStringLiteral("arrow_right");
    case 0x50: return QStringLiteral("arrow_left");
    case 0x51: return QStringLiteral("arrow_down");
    case 0x52: return QStringLiteral("arrow_up");
    default: return std::nullopt;
  }
}

std::vector<QString> canonicalShortcutModsForSave(const std::set<QString>& mods) {
  std::vector<QString> ordered;
  for (const char* name : kModOrder)
    if (mods.contains(QLatin1String(name))) ordered.push_back(QLatin1String(name));
  return ordered;
}

template <typename Json>
Json shortcutBindingMapsFrom(const Json& value) {
  Json kept = Json::array();
  if (!value.is_array()) return kept;
  for (const Json& element : value) {
    if (!element.is_object()) continue;
    auto action = element.find("action");
    auto key = element.find("key");
    auto mods = element.find("mods");
    if (action == element.end() || !action->is_string() || key == element.end() || !key->is_string() ||
        mods == element.end() || !mods->is_array())
      continue;
    bool modsValid = true;
    for (const Json& mod : *mods) modsValid = modsValid && isModName(mod);
    if (!modsValid) continue;
    Json copy = element;
    if (!copy.empty()) kept.push_back(std::move(copy));
  }
  return kept;
}

template <typename Json>
Json filterDefaultBindingsForPlatform(const Json& defaults, const ShortcutPlatformCapabilities& capabilities) {
  Json kept = Json::array();
  for (Json& binding : shortcutBindingMapsFrom(defaults)) {
    const QString action = QString::fromStdString(binding["action"].template get<std::string>());
    if (capabilities.excludedActionIds.contains(action) || action == QLatin1String("send_ctrl_alt_del") ||
        action == QLatin1String("reset_canvas"))
      continue;
    kept.push_back(std::move(binding));
  }
  return kept;
}

template <typename Json>
bool shouldSeedDefaultShortcutBindings(const Json& object) {
  return object.is_object() && !object.contains("bindings");
}

template nlohmann::json shortcutBindingMapsFrom(const nlohmann::json&);
template nlohmann::ordered_json shortcutBindingMapsFrom(const nlohmann::ordered_json&);
template nlohmann::json filterDefaultBindingsForPlatform(const nlohmann::json&, const ShortcutPlatformCapabilities&);
template nlohmann::ordered_json filterDefaultBindingsForPlatform(const nlohmann::ordered_json&,
                                                                 const ShortcutPlatformCapabilities&);
template bool shouldSeedDefaultShortcutBindings(const nlohmann::json&);
template bool shouldSeedDefaultShortcutBindings(const nlohmann::ordered_json&);

}  // namespace marovane::ui
