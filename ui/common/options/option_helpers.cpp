#include "common/options/option_helpers.h"

#include "base/option_truth.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

OptionHelpers::OptionHelpers(bridge::MarovaneImpl& bridge) : bridge_(bridge) {}

QCoro::Task<bool> OptionHelpers::mainGetBoolOption(QString key) {
  QString value = co_await bridge_.mainGetOption(key);
  co_return option2bool(key, value);
}

bool OptionHelpers::mainGetBoolOptionSync(const QString& key) {
  return option2bool(key, bridge_.mainGetOptionSync(key));
}

QCoro::Task<void> OptionHelpers::mainSetBoolOption(QString key, bool on) {
  co_await bridge_.mainSetOption(key, bool2option(key, on));
}

bool OptionHelpers::mainGetLocalBoolOptionSync(const QString& key) {
  return option2bool(key, bridge_.mainGetLocalOption(key));
}

QCoro::Task<void> OptionHelpers::mainSetLocalBoolOption(QString key, bool on) {
  co_await bridge_.mainSetLocalOption(key, bool2option(key, on));
}

bool OptionHelpers::mainGetPeerBoolOptionSync(const QString& peerId) {
  const QString key = QStringLiteral("allow-wayland-keyboard");
  return option2bool(key, bridge_.mainGetPeerOptionSync(peerId, key));
}

bool OptionHelpers::isOptionFixed(const QString& key) { return bridge_.mainIsOptionFixed(key); }

bool OptionHelpers::isCustomClient() {
  if (!customClient_) customClient_ = bridge_.isCustomClient();
  return *customClient_;
}

QString OptionHelpers::appName() {
  if (appName_.isEmpty()) appName_ = bridge_.mainGetAppNameSync();
  return appName_;
}

QString OptionHelpers::bool2option(const QString& key, bool on) { return ui::bool2option(key, on, isCustomClient()); }

QString OptionHelpers::defaultOptionYes() { return ui::defaultOptionYes(isCustomClient()); }
QString OptionHelpers::defaultOptionNo() { return ui::defaultOptionNo(isCustomClient()); }
QString OptionHelpers::defaultOptionWhitelist() { return ui::defaultOptionWhitelist(isCustomClient()); }
QString OptionHelpers::defaultOptionApproveMode() { return ui::defaultOptionApproveMode(isCustomClient()); }
QString OptionHelpers::defaultOptionAccessMode() { return ui::defaultOptionAccessMode(isCustomClient()); }
QString OptionHelpers::defaultOptionLang() { return ui::defaultOptionLang(isCustomClient()); }
QString OptionHelpers::defaultOptionTheme() { return ui::defaultOptionTheme(isCustomClient()); }

bool OptionHelpers::builtinSwitch(const char* key) {
  return bridge_.mainGetBuildinOption(QString::fromLatin1(key)) == QLatin1String("Y");
}

bool OptionHelpers::isUnlockPinDisabled() { return builtinSwitch("disable-unlock-pin"); }
bool OptionHelpers::isChangeIdDisabled() { return builtinSwitch("disable-change-id"); }
bool OptionHelpers::isChangePermanentPasswordDisabled() { return builtinSwitch("disable-change-permanent-password"); }
bool OptionHelpers::orlenaAudioDisabled() { return builtinSwitch("orlena-no-audio"); }

bool OptionHelpers::listNotEmpty(const char* key) {
  QString value = bridge_.mainGetOptionSync(QString::fromLatin1(key));
  return !value.isEmpty() && value != QLatin1String(",");
}

bool OptionHelpers::idWhitelistNotEmpty() { return listNotEmpty("id-whitelist"); }
bool OptionHelpers::whitelistNotEmpty() { return listNotEmpty("whitelist"); }

std::int64_t OptionHelpers::versionCmp(const QString& a, const QString& b) {
  return bridge_.versionToNumber(a) - bridge_.versionToNumber(b);
}

}  // namespace marovane::ui
