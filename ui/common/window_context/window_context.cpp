#include "common/window_context/window_context.h"

#include <QCoreApplication>

#include "common/window_env/window_frame_host.h"
#include "common/window_env/window_positions.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

WindowContext::WindowContext(std::shared_ptr<PlatformPlugins> plugins, bridge::MarovaneWire::Resolver resolver,
                             std::shared_ptr<MultiWindowPlugin> multiWindowPlugin)
    : owner_(std::make_unique<QObject>()),
      platformFFI_(std::make_unique<PlatformFFI>(identity_, bridgeSlot_, std::move(plugins), std::move(resolver))),
      hostMessenger_(std::make_unique<HostMessenger>()),
      uiMessenger_(std::make_unique<HostMessenger>()),
      platformChannel_(std::make_unique<MvPlatformChannel>(*hostMessenger_)),
      stateGlobal_(std::make_unique<StateGlobal>()),
      theme_(std::make_unique<MyTheme>(*this)),
      multiWindowPlugin_(multiWindowPlugin ? std::move(multiWindowPlugin)
                                           : std::make_shared<InProcessMultiWindowHost>()),
      multiWindowManager_(std::make_unique<MarovaneMultiWindowManager>(*this, *multiWindowPlugin_)),
      windowMethods_(std::make_unique<WindowMethodRouter>()) {
  teardown_.addSource(stateGlobal_.get());
  teardown_.addSource(theme_.get());
  // Its own children are other parts' business; only its signals (focus, palette) are cut.
  teardown_.addSource(QCoreApplication::instance(), false);
  registry_.onObjectPut = [this](QObject* object) { teardown_.addSource(object); };
  services_.onObjectOwned = [this](QObject* object) { teardown_.addSource(object); };
  // The polls and delayed steps of the window's clock stop with its timers; its sleeps end.
  stopClock_ = teardown_.add(TeardownPhase::timers, [this] { sleeps_.stopDelayedSteps(); });
}

// The waiting start-up goes first, then the shared objects of the registry (session containers
// use the window's models), then the higher layers' objects, while everything they may use still
// exists; then the frame saving, then the manager before the plug-in it works over. The sleeping
// coroutines are released before each step, while what they hold may still use what the step
// destroys, and once more after it for the sleeps that the step's destructors began (a page's
// texture disposal); the last of them go with `sleeps_`, before PlatformFFI.
WindowContext::~WindowContext() {
  startUp_.reset();
  sleeps_.release();
  registry_.clear();
  sleeps_.release();
  services_.clear();
  sleeps_.release();
  windowPositions_.reset();
  frame_.reset();
  multiWindowManager_.reset();
}

void WindowContext::attachFrame(std::unique_ptr<WindowFrameHost> frame) {
  windowPositions_.reset();
  frame_ = std::move(frame);
  if (frame_) windowPositions_ = std::make_unique<WindowPositions>(*this, *frame_);
}

}  // namespace marovane::ui
