#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QStringList>
#include <chrono>
#include <vector>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "common/window_context/window_teardown.h"
#include "generated_bridge/marovane_wire.h"
#include "main/launch_form.h"
#include "models/platform_model/platform_plugins.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class MultiWindowPlugin;
class OverlayDialogManager;
class WidgetFrameHost;
class UniLinksSubscription;
enum class UriLinkOutcome;
class WindowContext;
class WindowPositions;
class UiWindow;

// What the process around the UI gives every window.
struct UiHost {
  // Runs when a window's context exists and before its start-up: the app executable serves the
  // window's host channel and registers its plug-ins here.
  std::function<void(UiWindow& window)> onWindowCreated;
  std::function<std::shared_ptr<PlatformPlugins>()> plugins = [] { return makeSystemPlatformPlugins(); };
  bridge::MarovaneWire::Resolver resolver = bridge::MarovaneWire::processResolver();
  std::function<UiClock()> clock = [] { return UiClock::system(); };
  // Ends the process (an impossible sub-window kind).
  std::function<void(int code)> exitProcess;
  // The process's multi-window plug-in, shared by every window; a window given none has a
  // host of its own.
  std::shared_ptr<MultiWindowPlugin> multiWindowPlugin;
};

// One UI window: its context, its top-level widget and the start-up of its launch form.
class UiWindow : public QObject {
  Q_OBJECT
 public:
  UiWindow(LaunchForm form, QStringList bootArgs, UiHost host, QObject* parent = nullptr);
  ~UiWindow() override;

  // Runs the start-up of the launch form; completes once the window is shown (or hidden).
  QCoro::Task<void> start();

  const LaunchForm& form() const { return form_; }
  const QStringList& bootArgs() const { return bootArgs_; }
  WindowContext& context() { return *context_; }
  QWidget* widget() const { return window_; }
  // This window's id in the multi-window plug-in (0 for every window that is not a sub-window).
  int windowId() const;
  WindowPositions& positions();
  bool started() const { return started_; }

  // Takes the window down in its one order up to its sessions (timers, overlays, connections,
  // sessions); the widgets go with this object.
  void goDownToSessions();
  // The sessions' ends that are still running with the core.
  std::size_t closingSessions() const;
  // Runs `then` once, when the sessions' ends are over, at the latest after a limit, or when this
  // object goes first.
  void whenSessionsEnded(std::function<void()> then);

  QCoro::Task<void> showCmWindow(bool isStartup = false);
  QCoro::Task<void> hideCmWindow(bool isStartup = false);
  bool cmWindowReady() const { return cmWindowReady_; }

 Q_SIGNALS:
  void startUpFinished();

 private:
  QCoro::Task<void> runMainApp();
  QCoro::Task<void> runMultiWindow();
  QCoro::Task<void> runConnectionManagerScreen();
  QCoro::Task<void> runInstallPage();
  void checkUpdate();
  // The main window follows the platform's appearance while the preference is "system".
  void followPlatformBrightness();
  void onPlatformBrightnessChanged();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setRoot(QWidget* root);
  void attachToMultiWindowHost();
  void installShiftListener();
  // The main window's answers to other windows and its active-window listener.
  // Hands the start-up link (or the boot arguments) to the link handling: what they asked for.
  QCoro::Task<UriLinkOutcome> handleStartupLinks();
  void onWindowEvent(WindowEvent event);
  void placeCmWindow(QSize size);
  // The window's part of its teardown: its start-up, method handler and events stop first, its
  // global dialogs close with the overlays, and its widget goes last.
  void joinTeardown();
  void stopWindowEvents();
  void destroyWidget();
  void whenSessionsEnded(std::function<void()> then, std::chrono::milliseconds waited);
  // Gives the window's server model and chat the steps of this window.
  void serveConnectionManager();
  QCoro::Task<void> saveFrame(bool flush);

  LaunchForm form_;
  QStringList bootArgs_;
  UiHost host_;
  std::unique_ptr<WindowContext> context_;
  // Gone once the plug-in has closed the window for good.
  QPointer<QWidget> window_;
  int windowEventListener_ = -1;
  bool attached_ = false;
  std::unique_ptr<UniLinksSubscription> linkSubscription_;
  // Owned by the context, which outlives every use here.
  WidgetFrameHost* frameHost_ = nullptr;
  bool started_ = false;
  bool cmWindowReady_ = false;
  bool cmPageHandlesClose_ = false;
  // The host's clock, whose delayed steps outlive the window's own.
  UiClock hostClock_;
  std::vector<TeardownHandle> teardownSteps_;
};

}  // namespace marovane::ui
