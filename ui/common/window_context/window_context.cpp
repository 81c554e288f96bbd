#include "common/window_context/window_context.h"

#include "desktop/tab_controller/desktop_tab_controller.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

WindowContext::WindowContext(std::shared_ptr<PlatformPlugins> plugins, bridge::MarovaneWire::Resolver resolver)
    : owner_(std::make_unique<QObject>()),
      platformFFI_(std::make_unique<PlatformFFI>(*this, std::move(plugins), std::move(resolver))),
      hostMessenger_(std::make_unique<HostMessenger>()),
      uiMessenger_(std::make_unique<HostMessenger>()),
      platformChannel_(std::make_unique<MvPlatformChannel>(*hostMessenger_)),
      stateGlobal_(std::make_unique<StateGlobal>()),
      theme_(std::make_unique<MyTheme>(*this)),
      windowMethods_(std::make_unique<WindowMethodRouter>()) {}

// The manager goes before the plug-in it works over.
WindowContext::~WindowContext() {
  multiWindowManager_.reset();
  globalModels_.reset();
}

GlobalModels& WindowContext::globalModels() {
  if (!globalModels_) globalModels_ = std::make_unique<GlobalModels>(*this);
  return *globalModels_;
}

MultiWindowPlugin& WindowContext::multiWindowPlugin() {
  if (!multiWindowPlugin_) multiWindowPlugin_ = std::make_shared<InProcessMultiWindowHost>();
  return *multiWindowPlugin_;
}

void WindowContext::setMultiWindowPlugin(std::shared_ptr<MultiWindowPlugin> plugin) {
  multiWindowManager_.reset();
  multiWindowPlugin_ = std::move(plugin);
}

MarovaneMultiWindowManager& WindowContext::multiWindowManager() {
  if (!multiWindowManager_) {
    multiWindowManager_ = std::make_unique<MarovaneMultiWindowManager>(*this, multiWindowPlugin());
  }
  return *multiWindowManager_;
}

DesktopTabController* WindowContext::tabController() const { return tabController_.data(); }

void WindowContext::setTabController(DesktopTabController* controller) { tabController_ = controller; }

}  // namespace marovane::ui
