#include "models/tab_controller/desktop_tab_type.h"

namespace marovane::ui {

QString toString(DesktopTabType type) {
  const char* name = "main";
  switch (type) {
    case DesktopTabType::main:
      name = "main";
      break;
    case DesktopTabType::cm:
      name = "cm";
      break;
    case DesktopTabType::remoteScreen:
      name = "remoteScreen";
      break;
    case DesktopTabType::fileTransfer:
      name = "fileTransfer";
      break;
    case DesktopTabType::viewCamera:
      name = "viewCamera";
      break;
    case DesktopTabType::portForward:
      name = "portForward";
      break;
    case DesktopTabType::terminal:
      name = "terminal";
      break;
    case DesktopTabType::install:
      name = "install";
      break;
  }
  return QStringLiteral("DesktopTabType.") + QString::fromLatin1(name);
}

}  // namespace marovane::ui
