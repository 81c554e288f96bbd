#include "desktop/screen/window_screens.h"

#include <QVBoxLayout>

#include "common/window_context/window_context.h"
#include "desktop/screen/placeholder_page.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

struct ScreenKind {
  const char* screenName;
  PlaceholderKind page;
  const char* title;
};

std::optional<ScreenKind> screenKind(WindowType kind) {
  switch (kind) {
    case WindowType::RemoteDesktop:
      return ScreenKind{"DesktopRemoteScreen", PlaceholderKind::remote, "Remote Desktop"};
    case WindowType::FileTransfer:
      return ScreenKind{"DesktopFileTransferScreen", PlaceholderKind::fileTransfer, "File Transfer"};
    case WindowType::ViewCamera:
      return ScreenKind{"DesktopViewCameraScreen", PlaceholderKind::viewCamera, "View Camera"};
    case WindowType::PortForward:
      return ScreenKind{"DesktopPortForwardScreen", PlaceholderKind::portForward, "Port Forward"};
    case WindowType::Terminal:
      return ScreenKind{"DesktopTerminalScreen", PlaceholderKind::terminal, "Terminal"};
    case WindowType::Main:
    case WindowType::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace

DesktopScreen::DesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments, QWidget* parent)
    : QWidget(parent), kind_(kind), arguments_(std::move(windowArguments)) {
  const auto screen = screenKind(kind);
  setObjectName(QString::fromUtf8(screen ? screen->screenName : "DesktopScreen"));
  setAutoFillBackground(true);
  // Remote and camera windows start with the keyboard input source the core has now.
  if ((kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera) && context.platformFFI().hasBridge()) {
    auto& bridge = context.platformFFI().ffiBind();
    bridge.mainInitInputSource();
    context.stateGlobal().getInputSource(bridge, true);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (screen) {
    tabPage_ = new PlaceholderPage(screen->page, QString::fromUtf8(screen->title), arguments_, this);
    layout->addWidget(tabPage_);
  }
}

DesktopScreen* makeDesktopScreen(WindowContext& context, WindowType kind, QJsonObject windowArguments) {
  if (!screenKind(kind)) return nullptr;
  return new DesktopScreen(context, kind, std::move(windowArguments));
}

}  // namespace marovane::ui
