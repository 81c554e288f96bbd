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
class ToolbarState;
class WindowContext;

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
