#include "base/option_truth.h"

#include "consts/option_keys.h"

namespace marovane::ui {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

bool isEnableKey(const QString& key) { return key.startsWith(QLatin1String("enable-")); }

// Keys that are off unless set: the "allow-" family and three named switches.
bool isOffByDefault(const QString& key) {
  return key.startsWith(QLatin1String("allow-")) || key == optionKey(keys::kStopService) ||
         key == optionKey(keys::kDirectServer) || key == optionKey(keys::kForceAlwaysRelay);
}

// "enable-" switches whose value is always stored as "Y" or "N".
bool isAlwaysExplicit(const QString& key) {
  return key == optionKey(keys::kEnableUdpPunch) || key == optionKey(keys::kEnableIpv6Punch) ||
         key == optionKey(keys::kEnableWebrtc);
}

QString orEmpty(bool customClient, const char* value) { return customClient ? QString::fromLatin1(value) : QString(); }

}  // namespace

bool option2bool(const QString& key, const QString& value) {
  if (isEnableKey(key)) return value != kNo;
  if (isOffByDefault(key)) return value == kYes;
  return value != kNo;
}

QString bool2option(const QString& key, bool on, bool customClient) {
  if (isEnableKey(key) && !isAlwaysExplicit(key)) return on ? defaultOptionYes(customClient) : kNo;
  if (isOffByDefault(key)) return on ? kYes : defaultOptionNo(customClient);
  return on ? kYes : kNo;
}

QString defaultOptionYes(bool customClient) { return orEmpty(customClient, "Y"); }
QString defaultOptionNo(bool customClient) { return orEmpty(customClient, "N"); }
QString defaultOptionWhitelist(bool customClient) { return orEmpty(customClient, ","); }
QString defaultOptionApproveMode(bool customClient) { return orEmpty(customClient, "password-click"); }
QString defaultOptionAccessMode(bool customClient) { return orEmpty(customClient, "custom"); }
QString defaultOptionLang(bool customClient) { return orEmpty(customClient, "default"); }
QString defaultOptionTheme(bool customClient) { return orEmpty(customClient, "system"); }

}  // namespace marovane::ui
