#pragma once

#include <QString>

namespace marovane::ui {

// The kind of tab set a window keeps.
enum class DesktopTabType { main, cm, remoteScreen, fileTransfer, viewCamera, portForward, terminal, install };

// "DesktopTabType." followed by the member name.
QString toString(DesktopTabType type);

}  // namespace marovane::ui
