#pragma once

namespace marovane::ui {

// The session kind a link or a command-line request asks for.
enum class UriLinkType { remoteDesktop, fileTransfer, viewCamera, portForward, rdp, terminal };

}  // namespace marovane::ui
