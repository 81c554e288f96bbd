#pragma once

#include <QString>

#include "base/observable_values.h"
#include "common/shared_state/state_kind.h"
#include "common/window_context/window_registry.h"

namespace marovane::ui {

// How a session with the peer is connected, as the tab pages show it. Each value reads
// invalidValue() until the session reports it.
class ConnectionType {
 public:
  static QString invalidValue() { return QStringLiteral("InvalidValueStr"); }

  ConnectionType();

  // "secure" or "insecure".
  const ObservableText& secure() const { return secure_; }
  // "" for a direct connection, "_relay" for one through the relay server.
  const ObservableText& direct() const { return direct_; }
  // The stream type as the session reported it.
  const ObservableText& streamType() const { return streamType_; }

  void setSecure(bool secure);
  void setDirect(bool direct);
  void setStreamType(const QString& streamType);

  // True once all three values were set, whatever they are.
  bool isValid() const;

 private:
  ObservableText secure_;
  ObservableText direct_;
  ObservableText streamType_;
};

// The peer's ConnectionType. Kept by the tab pages rather than the session pages; an existing
// one survives init so a tab handed over or reopened keeps what the session reported.
struct ConnectionTypeState : PeerStateKind<ConnectionTypeState, ConnectionType> {
  static QString prefix() { return QStringLiteral("connection_type_"); }
  static void init(WindowRegistry& registry, const QString& peerId);
};

}  // namespace marovane::ui
