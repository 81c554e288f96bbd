#include "common/view_elements/printer_names.h"

#include "common/widgets/shared_routines.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

QStringList getPrinterNames(bridge::MarovaneImpl& bridge, const QString& appName) {
  return parsePrinterNames(valueOrLog(bridge.mainGetPrinterNames(), QString()), appName);
}

}  // namespace marovane::ui
