#include "desktop/pages/install_page/install_options.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace marovane::ui {

InstallDefaults installDefaults(const QString& optionsJson) {
  const QJsonObject options = QJsonDocument::fromJson(optionsJson.toUtf8()).object();
  auto is = [&options](const char* key, const char* value) {
    return options.value(QLatin1String(key)).toString() == QLatin1String(value);
  };
  InstallDefaults defaults;
  defaults.startMenuShortcuts = !is("STARTMENUSHORTCUTS", "0");
  defaults.desktopIcon = !is("DESKTOPSHORTCUTS", "0");
  defaults.installPrinter = is("PRINTER", "1");
  return defaults;
}

QString installOptionsText(bool startMenuShortcuts, bool desktopIcon, bool installPrinter) {
  QString text;
  if (startMenuShortcuts) text += QStringLiteral(" startmenu");
  if (desktopIcon) text += QStringLiteral(" desktopicon");
  if (installPrinter) text += QStringLiteral(" printer");
  return text;
}

}  // namespace marovane::ui
