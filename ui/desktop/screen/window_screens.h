#pragma once

#include <QJsonObject>
#include <QWidget>

#include "consts/window_kinds.h"
#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class WindowContext;

// The root view of a session sub-window: holds the window arguments (with "windowId") and hosts
// the tab page of its kind, which owns the window's sessions.
class DesktopScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments, SessionTabPageHooks hooks,
                QWidget* parent = nullptr);
  WindowType kind() const { return kind_; }
  const QJsonObject& windowArguments() const { return arguments_; }
  SessionTabPage* tabPage() const { return tabPage_; }

 private:
  WindowType kind_;
  QJsonObject arguments_;
  SessionTabPage* tabPage_ = nullptr;
};

// The tab page of a session window kind (ConnectionTabPage, FileManagerTabPage,
// ViewCameraTabPage, PortForwardTabPage, TerminalTabPage); none for the other kinds.
SessionTabPage* makeSessionTabPage(WindowContext& context, WindowType kind, QJsonObject windowArguments,
                                   SessionTabPageHooks hooks, QWidget* parent = nullptr);

// The hooks of a real window: windowOnTop through the window's multi-window manager. The window
// adds its close confirmation and its reload.
SessionTabPageHooks windowTabPageHooks(WindowContext& context);

// The screen view of a kind: DesktopRemoteScreen, DesktopFileTransferScreen,
// DesktopViewCameraScreen, DesktopPortForwardScreen or DesktopTerminalScreen; none for others.
// Hooks the window leaves out are taken from windowTabPageHooks.
DesktopScreen* makeDesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments,
                                 SessionTabPageHooks hooks = {});

}  // namespace marovane::ui
