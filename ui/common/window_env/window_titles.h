#pragma once

#include <QString>
#include <optional>

#include "consts/window_kinds.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The app name with the kind's prefix ("Remote Desktop - ", …); Main, Terminal, Unknown and
// an unset kind give the name alone.
// "Marovane" alone when the core cannot tell the app name.
QString windowNameFor(const QString& appName, std::optional<WindowType> kind);
QString getWindowName(bridge::MarovaneImpl& bridge, std::optional<WindowType> kind);
// The alias (or the peer ID) with "@" and the stored host name unless the label holds it.
QString getDesktopTabLabel(bridge::MarovaneImpl& bridge, const QString& peerId, const QString& alias);
QString getWindowNameWithId(bridge::MarovaneImpl& bridge, const QString& peerId, std::optional<WindowType> kind);

}  // namespace marovane::ui
