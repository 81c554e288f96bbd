#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>

#include "common/options/ui_clock.h"
#include "common/window_context/window_kinds.h"
#include "generated_bridge/marovane_wire.h"
#include "generated_bridge/window_bridge_slot.h"
#include "models/platform_model/platform_plugins.h"

namespace marovane::ui {

class PlatformFFI;
class HostMessenger;
class MvPlatformChannel;
class StateGlobal;
class MyTheme;
class DesktopTabController;
class MultiWindowPlugin;
class MarovaneMultiWindowManager;
class WindowMethodRouter;
class WindowPositions;
class OverlayDialogManager;
class RefreshWrapper;
struct GlobalModels;

// Everything that is global to one top-level window (one UI engine instance): which window
// it is, its bridge and its PlatformFFI. Every window has its own, passed into the
// constructors of what the window builds; nothing looks it up through a process-wide pointer,
// so windows of one process never share state by accident.
//
// Made on the window's UI thread; every member is used on that thread only.
class WindowContext {
 public:
  explicit WindowContext(std::shared_ptr<PlatformPlugins> plugins = makeSystemPlatformPlugins(),
                         bridge::MarovaneWire::Resolver resolver = bridge::MarovaneWire::processResolver());
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  // The window's ID in the multi-window system; set by the multi-window launch form only.
  std::optional<int> currentWindowId() const { return currentWindowId_; }
  void setCurrentWindowId(std::optional<int> id) { currentWindowId_ = id; }
  // The kind from the multi-window launch JSON; unset in every other launch form.
  std::optional<WindowType> currentWindowType() const { return currentWindowType_; }
  void setCurrentWindowType(std::optional<WindowType> type) { currentWindowType_ = type; }
  // Which process window this is; unset in the install window.
  std::optional<DesktopType> currentDesktopType() const { return currentDesktopType_; }
  void setCurrentDesktopType(std::optional<DesktopType> type) { currentDesktopType_ = type; }

  bridge::WindowBridgeSlot& bridgeSlot() { return bridgeSlot_; }
  PlatformFFI& platformFFI() { return *platformFFI_; }
  // Lives on the window's UI thread for the window's life: the parent of the window's timers
  // and helper objects, and the thread that the window's work must run on.
  QObject* owner() const { return owner_.get(); }

  // The channels the app executable serves for this window (UI → host).
  HostMessenger& hostMessenger() { return *hostMessenger_; }
  // The channels this window serves for the host (host → UI, such as "onMouseDelta").
  HostMessenger& uiMessenger() { return *uiMessenger_; }
  MvPlatformChannel& platformChannel() { return *platformChannel_; }
  StateGlobal& stateGlobal() { return *stateGlobal_; }
  MyTheme& theme() { return *theme_; }
  // The window's time source; tests replace it before the window starts.
  UiClock& clock() { return clock_; }
  // The window's tab controller, registered by its tab page for the window's pages.
  DesktopTabController* tabController() const;
  void setTabController(DesktopTabController* controller);

  // The process's multi-window plug-in. A context made without one (a window started by hand,
  // a test) gets a host of its own that only knows this window.
  MultiWindowPlugin& multiWindowPlugin();
  void setMultiWindowPlugin(std::shared_ptr<MultiWindowPlugin> plugin);
  // Made on first use, over the plug-in.
  MarovaneMultiWindowManager& multiWindowManager();
  // The methods this window answers to other windows.
  WindowMethodRouter& windowMethods() { return *windowMethods_; }
  // The window's frame saving and restoring; null until the window's frame exists.
  WindowPositions* windowPositions() const { return windowPositions_; }
  void setWindowPositions(WindowPositions* positions) { windowPositions_ = positions; }
  // The window's global dialog service; null until the window's root view exists.
  OverlayDialogManager* dialogManager() const { return dialogManager_; }
  void setDialogManager(OverlayDialogManager* manager) { dialogManager_ = manager; }
  // The non-session models of the window (server, account caches, user, peer tabs).
  GlobalModels& globalModels();
  // The window's outermost view; null until the window's root view exists.
  RefreshWrapper* refreshWrapper() const { return refreshWrapper_; }
  void setRefreshWrapper(RefreshWrapper* wrapper) { refreshWrapper_ = wrapper; }

 private:
  std::optional<int> currentWindowId_;
  std::optional<WindowType> currentWindowType_;
  std::optional<DesktopType> currentDesktopType_;
  // Declared in this order so that PlatformFFI (and the bridge it holds) goes before the slot.
  std::unique_ptr<QObject> owner_;
  bridge::WindowBridgeSlot bridgeSlot_;
  std::unique_ptr<PlatformFFI> platformFFI_;
  std::unique_ptr<HostMessenger> hostMessenger_;
  std::unique_ptr<HostMessenger> uiMessenger_;
  std::unique_ptr<MvPlatformChannel> platformChannel_;
  std::unique_ptr<StateGlobal> stateGlobal_;
  std::unique_ptr<MyTheme> theme_;
  UiClock clock_ = UiClock::system();
  QPointer<DesktopTabController> tabController_;
  std::shared_ptr<MultiWindowPlugin> multiWindowPlugin_;
  std::unique_ptr<MarovaneMultiWindowManager> multiWindowManager_;
  std::unique_ptr<WindowMethodRouter> windowMethods_;
  WindowPositions* windowPositions_ = nullptr;
  OverlayDialogManager* dialogManager_ = nullptr;
  RefreshWrapper* refreshWrapper_ = nullptr;
  std::unique_ptr<GlobalModels> globalModels_;
};

}  // namespace marovane::ui
