#include "common/window_context/window_context.h"

#include "desktop/tab_controller/desktop_tab_controller.h"
#include "models/platform_model/platform_ffi.h"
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
      theme_(std::make_unique<MyTheme>(*this)) {}

WindowContext::~WindowContext() = default;

DesktopTabController* WindowContext::mainTabController() const { return mainTabController_.data(); }

void WindowContext::setMainTabController(DesktopTabController* controller) { mainTabController_ = controller; }

}  // namespace marovane::ui
