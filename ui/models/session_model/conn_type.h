#pragma once

#include <QString>

namespace marovane::ui {

// The kind of a session. A session is never started as `rdp`: an RDP session runs as
// `portForward` with the RDP flag. The order is the index the core counts sessions by.
enum class ConnType { defaultConn, fileTransfer, portForward, rdp, terminal, viewCamera };

// "ConnType." followed by the member's name.
QString connTypeText(ConnType type);
// The index of the kind, as `peer_get_sessions_count` takes it.
int connTypeIndex(ConnType type);

}  // namespace marovane::ui
