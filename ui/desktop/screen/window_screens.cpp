#include "desktop/screen/window_screens.h"

#include <QVBoxLayout>

#include "common/window_context/window_context.h"
#include "desktop/pages/file_manager_tab_page/file_manager_tab_page.h"
#include "desktop/screen/peer_session_tab_pages.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"
#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

using bridge::logIfFailed;

namespace {

const char* screenName(WindowType kind) {
  switch (kind) {
    case WindowType::RemoteDesktop:
      return "DesktopRemoteScreen";
    case WindowType::FileTransfer:
      return "DesktopFileTransferScreen";
    case WindowType::ViewCamera:
      return "DesktopViewCameraScreen";
    case WindowType::PortForward:
      return "DesktopPortForwardScreen";
    case WindowType::Terminal:
      return "DesktopTerminalScreen";
    case WindowType::Main:
    case WindowType::Unknown:
      break;
  }
  return nullptr;
}

}  // namespace

SessionTabPage* makeSessionTabPage(WindowContext& context, WindowType kind, QJsonObject windowArguments,
                                   SessionTabPageHooks hooks, QWidget* parent) {
  switch (kind) {
    case WindowType::RemoteDesktop:
      return new ConnectionTabPage(context, std::move(windowArguments), std::move(hooks), parent);
    case WindowType::FileTransfer:
      return new FileManagerTabPage(context, std::move(windowArguments), std::move(hooks), parent);
    case WindowType::ViewCamera:
      return new ViewCameraTabPage(context, std::move(windowArguments), std::move(hooks), parent);
    case WindowType::PortForward:
      return new PortForwardTabPage(context, std::move(windowArguments), std::move(hooks), parent);
    case WindowType::Terminal:
      return new TerminalTabPage(context, std::move(windowArguments), std::move(hooks), parent);
    case WindowType::Main:
    case WindowType::Unknown:
      break;
  }
  return nullptr;
}

SessionTabPageHooks windowTabPageHooks(WindowContext& context) {
  SessionTabPageHooks hooks;
  hooks.windowOnTop = [&context](int windowId) { return windowOnTop(context, windowId); };
  return hooks;
}

DesktopScreen::DesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments,
                             SessionTabPageHooks hooks, QWidget* parent)
    : QWidget(parent), kind_(kind), arguments_(std::move(windowArguments)) {
  const char* name = screenName(kind);
  setObjectName(QString::fromUtf8(name != nullptr ? name : "DesktopScreen"));
  setAutoFillBackground(true);
  // Remote and camera windows start with the keyboard input source the core has now.
  if (kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera) {
    auto& bridge = context.platformFFI().ffiBind();
    if (logIfFailed(bridge.mainInitInputSource())) context.stateGlobal().getInputSource(bridge, true);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabPage_ = makeSessionTabPage(context, kind, arguments_, std::move(hooks), this);
  if (tabPage_ != nullptr) layout->addWidget(tabPage_);
}

DesktopScreen* makeDesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments,
                                 SessionTabPageHooks hooks) {
  if (screenName(kind) == nullptr) return nullptr;
  if (!hooks.windowOnTop) hooks.windowOnTop = windowTabPageHooks(context).windowOnTop;
  return new DesktopScreen(context, kind, std::move(windowArguments), std::move(hooks));
}

}  // namespace marovane::ui
