#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "base/ui_clock.h"
#include "common/window_context/pending_sleeps.h"
#include "common/window_context/window_registry.h"
#include "common/window_context/window_services.h"
#include "common/window_context/window_teardown.h"
#include "consts/window_kinds.h"
#include "generated_bridge/marovane_wire.h"
#include "generated_bridge/pending_awaits.h"
#include "generated_bridge/window_bridge_slot.h"
#include "models/platform_model/platform_plugins.h"

namespace marovane::ui {

class PlatformFFI;
class HostMessenger;
class MvPlatformChannel;
class StateGlobal;
class MyTheme;
class MultiWindowPlugin;
class MarovaneMultiWindowManager;
class WindowMethodRouter;
class WindowFrameHost;
class WindowPositions;

// Everything that is global to one top-level window (one UI engine instance): which window
// it is, its bridge and its PlatformFFI. Every window has its own, passed into the
// constructors of what the window builds; nothing looks it up through a process-wide pointer,
// so windows of one process never share state by accident.
//
// The context owns or outlives everything it hands out: its own members are made with it, the
// window's frame comes in one start-up step (`attachFrame`), and the objects of higher layers
// (models, the tab controller, the dialog service, the root view) live in `services()`, which
// are destroyed before the members they may use.
//
// Made on the window's UI thread; every member is used on that thread only.
class WindowContext {
 public:
  // A context made without a multi-window plug-in (a window started by hand, a test) gets a
  // host of its own that only knows this window.
  explicit WindowContext(std::shared_ptr<PlatformPlugins> plugins = makeSystemPlatformPlugins(),
                         bridge::MarovaneWire::Resolver resolver = bridge::MarovaneWire::processResolver(),
                         std::shared_ptr<MultiWindowPlugin> multiWindowPlugin = nullptr);
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  const WindowIdentity& identity() const { return identity_; }
  std::optional<int> currentWindowId() const { return identity_.windowId; }
  void setCurrentWindowId(std::optional<int> id) { identity_.windowId = id; }
  std::optional<WindowType> currentWindowType() const { return identity_.windowType; }
  void setCurrentWindowType(std::optional<WindowType> type) { identity_.windowType = type; }
  std::optional<DesktopType> currentDesktopType() const { return identity_.desktopType; }
  void setCurrentDesktopType(std::optional<DesktopType> type) { identity_.desktopType = type; }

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
  // The window's time source. Its sleeps end with the window: those still waiting when it goes
  // are released, never resumed (PendingSleeps).
  const UiClock& clock() const { return clock_; }
  // Replaces the time source before the window starts (tests, the app's host).
  void setClock(UiClock clock) { clock_ = sleeps_.gate(std::move(clock)); }
  // The sleeps of the window's clock that have not ended.
  std::size_t pendingSleeps() const { return sleeps_.sleeping(); }
  // The process's multi-window plug-in.
  MultiWindowPlugin& multiWindowPlugin() { return *multiWindowPlugin_; }
  // Over the plug-in.
  MarovaneMultiWindowManager& multiWindowManager() { return *multiWindowManager_; }
  // The methods this window answers to other windows.
  WindowMethodRouter& windowMethods() { return *windowMethods_; }

  // The start-up step that gives the context the window's frame; frame saving and restoring
  // work from then on.
  void attachFrame(std::unique_ptr<WindowFrameHost> frame);
  // The window's frame saving and restoring; null until the frame is attached.
  WindowPositions* windowPositions() const { return windowPositions_.get(); }

  // The window's start-up coroutines while they wait on the core or on each other: released,
  // never resumed, when the window goes, so a late reply wakes nothing and their frames are
  // freed. `co_await context.startUp().wait(task)`.
  bridge::PendingAwaits& startUp() { return *startUp_; }
  // Releases them now, before the window's own objects go.
  void releaseStartUp() { startUp_ = std::make_unique<bridge::PendingAwaits>(); }

  // How the window goes down: every part of it hands its steps to this one order (timers,
  // overlays, connections, sessions, widgets), and the models and states its views watch are
  // its sources. The window's own state, theme and registered shared objects are sources
  // already, and its clock stops its delayed steps with the timers.
  WindowTeardown& teardown() { return teardown_; }
  const WindowTeardown& teardown() const { return teardown_; }

  // The window's objects of the layers above this one.
  WindowServices& services() { return services_; }
  const WindowServices& services() const { return services_; }

  // The window's shared objects by kind and tag (session containers, per-peer states).
  WindowRegistry& registry() { return registry_; }
  const WindowRegistry& registry() const { return registry_; }

 private:
  WindowIdentity identity_;
  // Outlives every part that hands it steps or sources.
  WindowTeardown teardown_;
  // Declared in this order so that PlatformFFI (and the bridge it holds) goes before the slot.
  std::unique_ptr<QObject> owner_;
  bridge::WindowBridgeSlot bridgeSlot_;
  std::unique_ptr<PlatformFFI> platformFFI_;
  // Goes just before PlatformFFI, releasing the sleeps begun while the window's objects went.
  PendingSleeps sleeps_;
  std::unique_ptr<HostMessenger> hostMessenger_;
  std::unique_ptr<HostMessenger> uiMessenger_;
  std::unique_ptr<MvPlatformChannel> platformChannel_;
  std::unique_ptr<StateGlobal> stateGlobal_;
  std::unique_ptr<MyTheme> theme_;
  UiClock clock_ = sleeps_.gate(UiClock::system());
  std::shared_ptr<MultiWindowPlugin> multiWindowPlugin_;
  std::unique_ptr<MarovaneMultiWindowManager> multiWindowManager_;
  std::unique_ptr<WindowMethodRouter> windowMethods_;
  std::unique_ptr<WindowFrameHost> frame_;
  std::unique_ptr<WindowPositions> windowPositions_;
  // Last, so the higher layers' objects go first: the registry's shared objects before the
  // services they may use.
  WindowServices services_;
  WindowRegistry registry_;
  std::unique_ptr<bridge::PendingAwaits> startUp_ = std::make_unique<bridge::PendingAwaits>();
  TeardownHandle stopClock_;
};

}  // namespace marovane::ui
