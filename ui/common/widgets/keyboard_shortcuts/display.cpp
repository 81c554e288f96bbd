#include "common/widgets/keyboard_shortcuts/display.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

// The window's one decoded option, with the text it came from.
struct DecodedShortcutOption {
  QString text;
  std::optional<nlohmann::json> object;
};

const std::optional<nlohmann::json>& decodedOption(WindowContext& context, const QString& text) {
  auto cache = context.registry().find<DecodedShortcutOption>();
  if (!cache) {
    cache = std::make_shared<DecodedShortcutOption>();
    context.registry().put(cache);
  } else if (cache->text == text) {
    return cache->object;
  }
  cache->text = text;
  nlohmann::json value = nlohmann::json::parse(text.toStdString(), nullptr, false);
  cache->object = value.is_object() ? std::optional<nlohmann::json>(std::move(value)) : std::nullopt;
  return cache->object;
}

}  // namespace

QString ShortcutDisplay::keyDisplay(const QString& keyName) {
  static const std::map<QString, QString> kNames = {
      {QStringLiteral("delete"), QStringLiteral("Del")},       {QStringLiteral("backspace"), QStringLiteral("Backspace")},
      {QStringLiteral("enter"), QStringLiteral("Enter")},      {QStringLiteral("tab"), QStringLiteral("Tab")},
      {QStringLiteral("space"), QStringLiteral("Space")},      {QStringLiteral("arrow_left"), QStringLiteral("Left")},
      {QStringLiteral("arrow_right"), QStringLiteral("Right")}, {QStringLiteral("arrow_up"), QStringLiteral("Up")},
      {QStringLiteral("arrow_down"), QStringLiteral("Down")},  {QStringLiteral("home"), QStringLiteral("Home")},
      {QStringLiteral("end"), QStringLiteral("End")},          {QStringLiteral("page_up"), QStringLiteral("PgUp")},
      {QStringLiteral("page_down"), QStringLiteral("PgDn")},   {QStringLiteral("insert"), QStringLiteral("Ins")}};
  if (auto it = kNames.find(keyName); it != kNames.end()) return it->second;
  if (keyName.startsWith(QLatin1String("digit"))) return keyName.mid(5);
  return keyName.toUpper();
}

std::optional<QString> ShortcutDisplay::formatFor(WindowContext& context, const QString& actionId, bool requireEnabled) {
  const QString text =
      bridge::valueOrLog(context.platformFFI().ffiBind().mainGetLocalOption(QStringLiteral("keyboard-shortcuts")), QString());
  if (text.isEmpty()) return std::nullopt;
  const std::optional<nlohmann::json>& object = decodedOption(context, text);
  if (!object) return std::nullopt;
  if (requireEnabled && (object->value("enabled", nlohmann::json()) != nlohmann::json(true) ||
                         object->value("pass_through", nlohmann::json()) == nlohmann::json(true)))
    return std::nullopt;
  for (const auto& binding : shortcutBindingMapsFrom(object->value("bindings", nlohmann::json()))) {
    if (binding["action"].get<std::string>() != actionId.toStdString()) continue;
    std::set<QString> mods;
    for (const auto& mod : binding["mods"]) mods.insert(QString::fromStdString(mod.get<std::string>()));
    static const std::map<QString, QString> kModNames = {{QStringLiteral("primary"), QStringLiteral("Cmd")},
                                                         {QStringLiteral("ctrl"), QStringLiteral("Control")},
                                                         {QStringLiteral("alt"), QStringLiteral("Option")},
                                                         {QStringLiteral("shift"), QStringLiteral("Shift")}};
    QStringList parts;
    for (const QString& mod : canonicalShortcutModsForSave(mods)) parts.push_back(kModNames.at(mod));
    parts.push_back(keyDisplay(QString::fromStdString(binding["key"].get<std::string>())));
    return parts.join(u'+');
  }
  return std::nullopt;
}

}  // namespace marovane::ui
