#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "window_methods/window_methods.h"

class QWidget;

namespace marovane::ui {

class WindowContext;

// The named parts of a connect request besides the peer ID. All kind flags off is a remote
// desktop.
struct ConnectOptions {
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isTerminal = false;
  bool isTcpTunneling = false;
  bool isRDP = false;
  std::optional<QString> password;
  std::optional<bool> isSharedPassword;
  std::optional<QString> connToken;
  QString loginMethod;
};

// The one entry of every connection a page starts. Normalises the ID through the core (a
// changed ID means the relay must be used) and opens the session from the main window: here
// when this is the main window, else by asking the main window ("connect"). Puts the ID into the
// connection page's remote-ID field in the main window, and takes the keyboard focus off the
// calling view's window. An empty ID does nothing.
QCoro::Task<void> connect(WindowContext& context, QPointer<QWidget> viewContext, QString id,
                          ConnectOptions options = {});

// Opens the session kind of the first flag that is set (file transfer, camera, port forward or
// RDP, terminal), else a remote desktop, through the main window's multi-window manager.
QCoro::Task<void> connectMainDesktop(WindowContext& context, ConnectRequest request);

// The connect request that the main window opens, or that a sub-window sends it.
ConnectRequest connectRequest(const QString& id, bool forceRelay, const ConnectOptions& options);

}  // namespace marovane::ui
