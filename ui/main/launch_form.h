#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "consts/window_kinds.h"

namespace marovane::ui {

// Which window a set of launch arguments starts.
struct LaunchForm {
  enum class Kind { main, multiWindow, cm, install, none };
  Kind kind = Kind::main;
  std::optional<int> windowId;
  std::optional<WindowType> windowType;
  std::optional<DesktopType> desktopType;
  // "main", "cm" or a sub-window's text ("remote", "file transfer", …).
  QString appType;
  // The sub-window's arguments, with "windowId" added.
  QJsonObject windowArguments;
  // Why nothing starts (a multi_window form that is malformed or of no sub-window kind); set
  // whenever the kind is none.
  QString error;
};

// "multi_window" and "--cm" count only as the first argument; "--install" anywhere; every other
// list starts the main window.
LaunchForm parseLaunchForm(const QStringList& args);

// Whether a launch goes to the app that already runs for this user instead of starting a second
// one on the same configuration: the main window's launches do (no argument, a link, session
// arguments); the connection-manager, install and sub-window forms keep processes of their own,
// and so does "--server", the core's per-user server.
bool handsOverToRunningApp(const QStringList& args);

}  // namespace marovane::ui
