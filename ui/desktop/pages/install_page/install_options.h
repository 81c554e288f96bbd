#pragma once

#include <QString>

namespace marovane::ui {

// The choices the install page starts with, from the core's install options.
struct InstallDefaults {
  bool startMenuShortcuts = true;
  bool desktopIcon = true;
  bool installPrinter = false;
};

// From the JSON object of texts that install_install_options answers: the shortcuts are on unless
// "STARTMENUSHORTCUTS" or "DESKTOPSHORTCUTS" is "0", the printer only when "PRINTER" is "1"; a
// missing key (or a text that does not parse) leaves the choice at its default.
InstallDefaults installDefaults(const QString& optionsJson);

// The options text install_install_me takes: " startmenu", " desktopicon" and " printer" for the
// chosen options, each with its leading blank, always in this order; empty when none is chosen.
QString installOptionsText(bool startMenuShortcuts, bool desktopIcon, bool installPrinter);

}  // namespace marovane::ui
