#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host_channel.h"
#include "plugin_registry.h"

namespace marovane::ui {
class UiWindow;
struct UiHost;
class InProcessMultiWindowHost;
}

namespace marovane::app {

class HostPlatform;
class RelativeMouseState;

// The app executable's set-up: starts the core once, then the UI's windows, and equips every
// window with the host channel and its plug-ins. It keeps running when windows close; the
// process ends through the host's "terminate".
class MarovaneApp : public QObject {
  Q_OBJECT
 public:
  using CoreMain = std::function<void()>;
  MarovaneApp(CoreMain coreMain, HostPlatform& platform, FullscreenWorkAreas& workAreas, QObject* parent = nullptr);
  ~MarovaneApp() override;

  // Calls the core's main, then starts the window the arguments describe.
  marovane::ui::UiWindow* start(const QStringList& args);
  // Opens a sub-window ("multi_window", id, JSON) the way the multi-window plug-in does.
  marovane::ui::UiWindow* openSubWindow(int windowId, const QString& argumentsJson);

  // The window's plug-ins; null for a window this app did not equip.
  const PluginRegistry* plugins(marovane::ui::UiWindow* window) const;
  HostChannel* hostChannel(marovane::ui::UiWindow* window) const;
  RelativeMouseState& relativeMouse() { return *relativeMouse_; }
  // The multi-window plug-in that every window of this process shares.
  marovane::ui::InProcessMultiWindowHost& multiWindowHost() { return *multiWindowHost_; }

  // The app's own quit, as the UI's "terminate" asks for it. On a later turn of the event loop
  // (never inside the caller's stack) every window goes down in its one order up to its
  // sessions, the sessions' ends with the core are awaited (within a limit), the windows go with
  // their widgets, and then the process ends. Asking again meanwhile changes nothing.
  void quit();
  bool quitting() const { return quitting_; }
  // The quit the system asks for (a signal): the same ordered quit as the close of the last shown
  // window (every window's frame stored, every window closed, their sessions ended), then quit.
  void quitInOrder();

  // A later launch of the main window that was handed to this app: opened in the main window,
  // once its start-up is over; nothing while the app quits.
  void openLaterLaunch(const QStringList& args);

  // Launch state of the application object: the reopen request reaches the core only after it.
  void finishLaunching() { launched_ = true; }
  bool applicationShouldOpenUntitledFile();
  // Never: closing every window leaves the process running.
  static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

  // The window in the main role; null when this process has none.
  marovane::ui::UiWindow* mainWindow() const;

 Q_SIGNALS:
  // The quit has begun, the app's own or an ordered one, and is told once: nothing more reaches
  // the app from outside.
  void quitBegan();

 public:
  // Overridable for tests: the UI host given to each window.
  std::function<void(marovane::ui::UiHost&)> customiseUiHost;
  std::function<bool()> coreReopen;

 private:
  marovane::ui::UiWindow* launch(const QStringList& args);
  void equip(marovane::ui::UiWindow& window, bool isMainWindow);
  std::vector<marovane::ui::UiWindow*> windows() const;
  void takeWindowsDown();
  void endTheProcess();

  CoreMain coreMain_;
  HostPlatform& platform_;
  FullscreenWorkAreas& workAreas_;
  std::unique_ptr<RelativeMouseState> relativeMouse_;
  std::shared_ptr<marovane::ui::InProcessMultiWindowHost> multiWindowHost_;
  std::map<marovane::ui::UiWindow*, std::pair<PluginRegistry, HostChannel*>> equipped_;
  bool launched_ = false;
  bool coreStarted_ = false;
  bool quitting_ = false;
  bool quittingInOrder_ = false;
};

}  // namespace marovane::app
