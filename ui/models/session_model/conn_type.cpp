#include "models/session_model/conn_type.h"

namespace marovane::ui {

QString connTypeText(ConnType type) {
  switch (type) {
    case ConnType::defaultConn:
      return QStringLiteral("ConnType.defaultConn");
    case ConnType::fileTransfer:
      return QStringLiteral("ConnType.fileTransfer");
    case ConnType::portForward:
      return QStringLiteral("ConnType.portForward");
    case ConnType::rdp:
      return QStringLiteral("ConnType.rdp");
    case ConnType::terminal:
      return QStringLiteral("ConnType.terminal");
    case ConnType::viewCamera:
      return QStringLiteral("ConnType.viewCamera");
  }
  return {};
}

int connTypeIndex(ConnType type) { return static_cast<int>(type); }

}  // namespace marovane::ui
