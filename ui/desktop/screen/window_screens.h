#pragma once

#include <QJsonObject>
#include <QWidget>

#include "common/window_context/window_kinds.h"

namespace marovane::ui {

class WindowContext;

// The root view of a session sub-window: holds the window arguments (with "windowId") and hosts
// the tab page of its kind, which owns the window's sessions.
class DesktopScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments, QWidget* parent = nullptr);
  WindowType kind() const { return kind_; }
  const QJsonObject& windowArguments() const { return arguments_; }
  QWidget* tabPage() const { return tabPage_; }

 private:
  WindowType kind_;
  QJsonObject arguments_;
  QWidget* tabPage_ = nullptr;
};

// The screen view of a kind: DesktopRemoteScreen, DesktopFileTransferScreen,
// DesktopViewCameraScreen, DesktopPortForwardScreen or DesktopTerminalScreen; none for others.
DesktopScreen* makeDesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments);

}  // namespace marovane::ui
