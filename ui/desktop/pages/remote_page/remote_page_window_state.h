#pragma once

#include <QString>
#include <map>
#include <memory>

namespace marovane::ui {

class OptionHelpers;
class WakelockManager;
class Wakelock;
class WindowContext;

// What the remote-desktop pages of one window share, kept in the window's registry so that a
// page's disposal, which runs on after the page's widget has gone, still finds it. A tab moved
// to another window puts its peer ID in two windows at once: this state is the window's own.
struct RemotePageWindowState {
  RemotePageWindowState();
  ~RemotePageWindowState();

  // Peer ID -> whether the page's disposal ends the core session (absent: it does). The tab page
  // stores false just before a tab that moves to another window goes.
  std::map<QString, bool> closeSessionOnDispose;
  // The pointer's first entry over an image (the pointer handlers and the cursor region set it).
  bool firstEnterImage = false;
  // The display stays awake while a page of this window holds a key.
  std::unique_ptr<OptionHelpers> options;
  std::unique_ptr<Wakelock> wakelock;
  std::unique_ptr<WakelockManager> wakelocks;
};

RemotePageWindowState& remotePageWindowState(WindowContext& context);
WakelockManager& remotePageWakelocks(WindowContext& context);

// Reads and forgets the entry of the peer: true when there was none.
bool takeCloseSessionOnDispose(WindowContext& context, const QString& peerId);

}  // namespace marovane::ui
