#pragma once

#include <QString>

namespace marovane::ui {

// The option truth rules. Option values are texts: "Y" and "N" are the truth values and ""
// means unset, which the core reads as the key's own default.

// Reading: an "enable-" key is on unless "N"; an "allow-" key and "stop-service",
// "direct-server" and "force-always-relay" are on only when "Y"; any other key is on unless "N".
bool option2bool(const QString& key, const QString& value);

// Writing: an ordinary build stores the key's default as "" so the core keeps applying its own
// default, while a custom-client build always stores "Y" or "N". The punch and WebRTC switches
// are always stored explicitly.
QString bool2option(const QString& key, bool on, bool customClient);

// The values that a custom-client build stores where an ordinary build stores "".
QString defaultOptionYes(bool customClient);          // "Y"
QString defaultOptionNo(bool customClient);           // "N"
QString defaultOptionWhitelist(bool customClient);    // ","
QString defaultOptionApproveMode(bool customClient);  // "password-click"
QString defaultOptionAccessMode(bool customClient);   // "custom"
QString defaultOptionLang(bool customClient);         // "default"
QString defaultOptionTheme(bool customClient);        // "system"

}  // namespace marovane::ui
