#pragma once

#include <QString>
#include <optional>

#include "models/user_model/account_records.h"

namespace marovane::ui {

// One external login provider the account server offers: its operation name (a provider key
// such as "github") and, perhaps, an SVG document for its icon.
struct ConfigOP {
  QString name;
  std::optional<QString> icon;

  // From a login option map: "name" (a text, required) and "icon" (a text or null).
  static RecordResult<ConfigOP> fromJson(const AccountJson& option);
};

// How a provider is shown: the name on its button and the key of its icon.
struct OidcProviderBranding {
  QString displayName;
  QString iconKey;
};
OidcProviderBranding oidcProviderBranding(const QString& op);

// The icon asset of a key: the key itself when the app ships an icon for it, else "default".
QString iconAssetKey(const QString& iconKey);
// The resource path of that asset.
QString iconAssetPath(const QString& iconKey);

// The translation key of a provider's button: "Continue with {GitHub}".
QString continueWithKey(const QString& op);

}  // namespace marovane::ui
