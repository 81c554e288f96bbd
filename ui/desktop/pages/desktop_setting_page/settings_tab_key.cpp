#include "desktop/pages/desktop_setting_page/settings_tab_key.h"

#include <array>
#include <memory>

#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

const std::array<SettingsTabInfo, 6> kTabInfos = {{
    {SettingsTabKey::general, QStringLiteral("General"), QStringLiteral("gearOutlined"), QStringLiteral("gearFilled")},
    {SettingsTabKey::safety, QStringLiteral("Security"), QStringLiteral("padlockOutlined"),
     QStringLiteral("padlockFilled")},
    {SettingsTabKey::network, QStringLiteral("Network"), QStringLiteral("linkOutlined"), QStringLiteral("linkFilled")},
    {SettingsTabKey::display, QStringLiteral("Display"), QStringLiteral("monitorOutlined"),
     QStringLiteral("monitorFilled")},
    {SettingsTabKey::account, QStringLiteral("Account"), QStringLiteral("personOutlined"),
     QStringLiteral("personFilled")},
    {SettingsTabKey::about, QStringLiteral("About"), QStringLiteral("infoOutlined"), QStringLiteral("infoFilled")},
}};

constexpr std::array<const char*, 6> kNames = {"general", "safety", "network", "display", "account", "about"};

// The window's list, made on first use.
struct WindowTabKeys {
  std::vector<SettingsTabKey> keys;
};

}  // namespace

QString settingsTabKeyText(SettingsTabKey key) {
  return QStringLiteral("SettingsTabKey.") + QLatin1String(kNames.at(static_cast<std::size_t>(key)));
}

std::optional<SettingsTabKey> settingsTabKeyFromName(const QString& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == QLatin1String(kNames[i])) return static_cast<SettingsTabKey>(i);
  }
  return std::nullopt;
}

SettingsBuildFlags readSettingsBuildFlags(bridge::MarovaneImpl& bridge) {
  auto builtin = [&bridge](std::string_view key) {
    return valueOrLog(bridge.mainGetBuildinOption(QString(optionKey(key))), QString()) == QLatin1String("Y");
  };
  SettingsBuildFlags flags;
  flags.outgoingOnly = valueOrLog(bridge.isOutgoingOnly(), false);
  flags.incomingOnly = valueOrLog(bridge.isIncomingOnly(), false);
  flags.disableSettings = valueOrLog(bridge.isDisableSettings(), false);
  flags.disableAccount = valueOrLog(bridge.isDisableAccount(), false);
  flags.hideGeneral = builtin(keys::kHideGeneralSettings);
  flags.hideSecurity = builtin(keys::kHideSecuritySettings);
  flags.hideNetwork = builtin(keys::kHideNetworkSettings);
  return flags;
}

std::vector<SettingsTabKey> computeTabKeys(const SettingsBuildFlags& flags) {
  std::vector<SettingsTabKey> keys;
  if (!flags.hideGeneral) keys.push_back(SettingsTabKey::general);
  if (!flags.outgoingOnly && !flags.disableSettings && !flags.hideSecurity) keys.push_back(SettingsTabKey::safety);
  if (!flags.disableSettings && !flags.hideNetwork) keys.push_back(SettingsTabKey::network);
  if (!flags.incomingOnly) keys.push_back(SettingsTabKey::display);
  if (!flags.disableAccount) keys.push_back(SettingsTabKey::account);
  keys.push_back(SettingsTabKey::about);
  return keys;
}

const std::vector<SettingsTabKey>& tabKeys(WindowContext& context) {
  auto made = context.registry().find<WindowTabKeys>();
  if (!made) {
    made = std::make_shared<WindowTabKeys>();
    made->keys = computeTabKeys(readSettingsBuildFlags(context.platformFFI().ffiBind()));
    context.registry().put(made);
  }
  return made->keys;
}

const SettingsTabInfo& settingsTabInfo(SettingsTabKey key) { return kTabInfos.at(static_cast<std::size_t>(key)); }

}  // namespace marovane::ui
