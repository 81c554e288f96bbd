#pragma once

#include <optional>

#include <QString>

namespace marovane::ui {

// The kind of a window. The index is the "type" of the multi-window launch JSON and of the
// window arguments; the member name is part of stored frame keys.
enum class WindowType { Main = 0, RemoteDesktop = 1, FileTransfer = 2, ViewCamera = 3, PortForward = 4, Terminal = 5, Unknown = 6 };

// A "type" outside 0 to 5 is Unknown.
WindowType windowTypeFromIndex(int index);
int windowTypeIndex(WindowType type);
// The member name, e.g. "RemoteDesktop".
QString windowTypeName(WindowType type);
// How the type prints in log lines: "WindowType." followed by the member name.
QString windowTypeLogText(WindowType type);

// Which process window this is. The install window has none.
enum class DesktopType { main, cm, remote, fileTransfer, viewCamera, portForward, terminal };

// Which window this is, as its launch form says; set in the window's start-up.
struct WindowIdentity {
  // The window's ID in the multi-window system; set by the multi-window launch form only.
  std::optional<int> windowId;
  // The kind from the multi-window launch JSON; unset in every other launch form.
  std::optional<WindowType> windowType;
  // Which process window this is; unset in the install window.
  std::optional<DesktopType> desktopType;
};

}  // namespace marovane::ui
