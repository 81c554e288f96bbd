#pragma once

#include <QString>
#include <map>

namespace marovane::ui {

class WakelockManager;
class WindowContext;

// The pages of one kind (remote desktop, camera) keep window-wide state that their disposal,
// which runs on after the page's widget has gone, still finds. Each kind has its own: a tab moved
// to another window puts its peer ID in two windows at once, and a remote tab and a camera tab of
// one peer are two different sessions.
enum class SessionPageKind { remoteDesktop, viewCamera };

struct SessionPageWindowState {
  // Peer ID -> whether the page's disposal ends the core session (absent: it does). The tab page
  // stores false just before a tab that moves to another window goes.
  std::map<QString, bool> closeSessionOnDispose;
  // The pointer's first entry over an image (the pointer handlers and the cursor region set it).
  bool firstEnterImage = false;

  // Reads and forgets the peer's entry: true when there was none.
  bool takeCloseSessionOnDispose(const QString& peerId);
};

SessionPageWindowState& sessionPageWindowState(WindowContext& context, SessionPageKind kind);

// The display stays awake while a session page of the window holds a key; one for all kinds.
WakelockManager& sessionPageWakelocks(WindowContext& context);

}  // namespace marovane::ui
