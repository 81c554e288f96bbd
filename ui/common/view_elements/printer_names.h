#pragma once

#include <QStringList>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The local printers' names as the core reports them, without this app's own virtual printer;
// an empty list when the core's answer cannot be read. A failed call throws the BridgeError.
QStringList getPrinterNames(bridge::MarovaneImpl& bridge, const QString& appName);

}  // namespace marovane::ui
