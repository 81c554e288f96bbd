#include "models/printer_model/printer_options.h"

#include "common/view_elements/printer_names.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

PrinterOptions PrinterOptions::load(bridge::MarovaneImpl& bridge) {
  const QString actionKey = QStringLiteral("printer-incomming-job-action");
  const QString nameKey = QStringLiteral("printer-selected-name");
  PrinterOptions options;
  options.action = valueOrLog(bridge.mainGetLocalOption(actionKey), QString());
  if (options.action != QLatin1String("dismiss") && options.action != QLatin1String("selected")) options.action.clear();
  options.printerNames = getPrinterNames(bridge, valueOrLog(bridge.mainGetAppNameSync(), QString()));
  options.printerName = valueOrLog(bridge.mainGetLocalOption(nameKey), QString());
  if (!options.printerNames.contains(options.printerName) && options.action == QLatin1String("selected")) {
    runLogged(bridge.mainSetLocalOption(actionKey, QString()), "main_set_local_option");
    options.printerName = options.printerNames.value(0);
    runLogged(bridge.mainSetLocalOption(nameKey, options.printerName), "main_set_local_option");
    options.action.clear();
  }
  return options;
}

}  // namespace marovane::ui
