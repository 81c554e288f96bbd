#pragma once

#include <QString>
#include <QStringList>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// What to do with an incoming print job, as the print dialog and the settings page share it.
struct PrinterOptions {
  // "dismiss", "" (the default printer) or "selected".
  QString action;
  QStringList printerNames;
  QString printerName;

  // Reads the options; a selected printer that is gone while "selected" is chosen falls back to
  // the first printer with the default choice, and the stored options are corrected at once.
  static PrinterOptions load(bridge::MarovaneImpl& bridge);
};

}  // namespace marovane::ui
