#include "consts/window_kinds.h"

namespace marovane::ui {

WindowType windowTypeFromIndex(int index) {
  if (index < 0 || index > windowTypeIndex(WindowType::Terminal)) return WindowType::Unknown;
  return static_cast<WindowType>(index);
}

int windowTypeIndex(WindowType type) { return static_cast<int>(type); }

QString windowTypeName(WindowType type) {
  switch (type) {
    case WindowType::Main:
      return QStringLiteral("Main");
    case WindowType::RemoteDesktop:
      return QStringLiteral("RemoteDesktop");
    case WindowType::FileTransfer:
      return QStringLiteral("FileTransfer");
    case WindowType::ViewCamera:
      return QStringLiteral("ViewCamera");
    case WindowType::PortForward:
      return QStringLiteral("PortForward");
    case WindowType::Terminal:
      return QStringLiteral("Terminal");
    case WindowType::Unknown:
      break;
  }
  return QStringLiteral("Unknown");
}

QString windowTypeLogText(WindowType type) { return QStringLiteral("WindowType.") + windowTypeName(type); }

}  // namespace marovane::ui
