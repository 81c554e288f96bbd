#include "common/options/option_helpers.h"

#include "base/option_truth.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

OptionHelpers::OptionHelpers(bridge::MarovaneImpl& bridge) : bridge_(bridge) {}

QCoro::Task<bool> OptionHelpers::mainGetBoolOption(QString key) {
  QString value = co_await bridge_.mainGetOption(key);
  co_return option2bool(key, value);
}

bool OptionHelpers::mainGetBoolOptionSync(const QString& key) {
  return option2bool(key, valueOrLog(bridge_.mainGetOptionSync(key), QString()));
}

QCoro::Task<void> OptionHelpers::mainSetBoolOption(QString key, bool on) {
  co_await bridge_.mainSetOption(key, bool2option(key, on));
}

bool OptionHelpers::mainGetLocalBoolOptionSync(const QString& key) {
  return option2bool(key, valueOrLog(bridge_.mainGetLocalOption(key), QString()));
}

QCoro::Task<void> OptionHelpers::mainSetLocalBoolOption(QString key, bool on) {
  co_await bridge_.mainSetLocalOption(key, bool2option(key, on));
}

bool OptionHelpers::mainGetPeerBoolOptionSync(const QString& peerId) {
  const QString key = optionKey(keys::kAllowWaylandKeyboard);
  return option2bool(key, valueOrLog(bridge_.mainGetPeerOptionSync(peerId, key), QString()));
}

bool OptionHelpers::isOptionFixed(const QString& key) { return valueOrLog(bridge_.mainIsOptionFixed(key), false); }

bool OptionHelpers::isCustomClient() {
  if (customClient_) return *customClient_;
  // A failed answer is not kept: the next call asks again.
  bridge::BridgeResult<bool> answer = bridge_.isCustomClient();
  if (answer) customClient_ = *answer;
  return valueOrLog(std::move(answer), false);
}

QString OptionHelpers::appName() {
  if (appName_.isEmpty()) appName_ = valueOrLog(bridge_.mainGetAppNameSync(), QString());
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
  return valueOrLog(bridge_.mainGetBuildinOption(QString::fromLatin1(key)), QString()) == QLatin1String("Y");
}

bool OptionHelpers::isUnlockPinDisabled() { return builtinSwitch("disable-unlock-pin"); }
bool OptionHelpers::isChangeIdDisabled() { return builtinSwitch("disable-change-id"); }
bool OptionHelpers::isChangePermanentPasswordDisabled() { return builtinSwitch("disable-change-permanent-password"); }
bool OptionHelpers::orlenaAudioDisabled() { return builtinSwitch("orlena-no-audio"); }

bool OptionHelpers::listNotEmpty(const char* key) {
  const QString value = valueOrLog(bridge_.mainGetOptionSync(QString::fromLatin1(key)), QString());
  return !value.isEmpty() && value != QLatin1String(",");
}

bool OptionHelpers::idWhitelistNotEmpty() { return listNotEmpty("id-whitelist"); }
bool OptionHelpers::whitelistNotEmpty() { return listNotEmpty("whitelist"); }

std::int64_t OptionHelpers::versionCmp(const QString& a, const QString& b) {
  return valueOrLog(bridge_.versionToNumber(a), 0) - valueOrLog(bridge_.versionToNumber(b), 0);
}

}  // namespace marovane::ui
