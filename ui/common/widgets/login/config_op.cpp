#include "common/widgets/login/config_op.h"

#include <QStringList>

namespace marovane::ui {

RecordResult<ConfigOP> ConfigOP::fromJson(const AccountJson& option) {
  if (!option.is_object()) return RecordError{QStringLiteral("a login option is not an object")};
  const auto name = option.find("name");
  if (name == option.end() || !name->is_string()) return RecordError{QStringLiteral("a login option has no name")};
  ConfigOP config{QString::fromStdString(name->get<std::string>()), std::nullopt};
  const auto icon = option.find("icon");
  if (icon != option.end() && !icon->is_null()) {
    if (!icon->is_string()) return RecordError{QStringLiteral("a login option's icon is not a text")};
    config.icon = QString::fromStdString(icon->get<std::string>());
  }
  return config;
}

OidcProviderBranding oidcProviderBranding(const QString& op) {
  const QString key = op.toLower();
  if (key == QLatin1String("azure")) return {QStringLiteral("Microsoft"), QStringLiteral("microsoft")};
  QString name;
  if (key == QLatin1String("github")) {
    name = QStringLiteral("GitHub");
  } else if (key == QLatin1String("gitlab")) {
    name = QStringLiteral("GitLab");
  } else {
    name = op.isEmpty() ? op : op.left(1).toUpper() + op.mid(1);
  }
  return {name, key};
}

QString iconAssetKey(const QString& iconKey) {
  static const QStringList shipped{QStringLiteral("github"), QStringLiteral("gitlab"), QStringLiteral("google"),
                                   QStringLiteral("apple"),  QStringLiteral("okta"),   QStringLiteral("facebook"),
                                   QStringLiteral("azure"),  QStringLiteral("auth0"),  QStringLiteral("microsoft")};
  return shipped.contains(iconKey) ? iconKey : QStringLiteral("default");
}

QString iconAssetPath(const QString& iconKey) {
  return QStringLiteral(":/login/assets/auth-") + iconAssetKey(iconKey) + QStringLiteral(".svg");
}

QString continueWithKey(const QString& op) {
  return QStringLiteral("Continue with {") + oidcProviderBranding(op).displayName + u'}';
}

}  // namespace marovane::ui
