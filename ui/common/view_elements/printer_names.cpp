#include "common/view_elements/printer_names.h"

#include "common/widgets/shared_routines.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

QStringList getPrinterNames(bridge::MarovaneImpl& bridge, const QString& appName) {
  return parsePrinterNames(bridge.mainGetPrinterNames(), appName);
}

}  // namespace marovane::ui
