#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "generated_bridge/session_id.h"

class QWidget;

namespace marovane::ui {

class DesktopTabController;
class FFI;
class OverlayDialogManager;
class PeerInfo;
class ToolbarState;
class WindowContext;

// What the tab menu reaches outside the session pages; the settings dialogs fill them in.
struct SessionTabMenuSeams {
  // The confirmation that restarts the peer (names its user, host and ID).
  std::function<void(const PeerInfo& pi, const QString& peerId, const bridge::SessionId& sessionId,
                     OverlayDialogManager& dialogs)>
      showRestartRemoteDevice;
  // The end-of-connection note before a tab closes; true when the user cancelled the close. Unset,
  // the session's own note dialog is asked when the session allows one.
  std::function<QCoro::Task<bool>(QString key, DesktopTabController& controller)> tryShowTabAuditDialogCloseCancelled;
};
SessionTabMenuSeams& sessionTabMenuSeams();

// The end-of-connection note before the session of a tab ends: the handler the settings dialogs
// install, else the session's own note when the session asks for one. True when the user
// cancelled the close.
QCoro::Task<bool> tabCloseNoteCancelled(QString key, DesktopTabController& controller, std::weak_ptr<FFI> ffi);

// The session a tab menu acts on.
struct SessionTabMenuTarget {
  std::shared_ptr<FFI> ffi;
  ToolbarState* toolbarState = nullptr;
  bool camera = false;
};

// The session of the tab with the key, found through its page; empty when the tab has no session page.
SessionTabMenuTarget sessionTabMenuTarget(DesktopTabController& controller, const QString& peerId);

// The right-click menu of a session tab: the toolbar entry, moving the tab to a new window,
// restarting the peer, the lock and Ctrl+Alt+Del entries, a divider, "Copy Fingerprint" and
// "Close", each under its conditions; `cancel` closes the menu.
MenuEntries sessionTabMenuEntries(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                                  const SessionTabMenuTarget& target, std::function<void()> cancel);

// Builds and shows the menu at the pointer (a global position); null when the tab has no session.
QWidget* showSessionTabMenu(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                            QPoint globalPos);
QWidget* showSessionTabMenu(WindowContext& context, DesktopTabController& controller, const QString& peerId,
                            const SessionTabMenuTarget& target, QPoint globalPos);

}  // namespace marovane::ui
