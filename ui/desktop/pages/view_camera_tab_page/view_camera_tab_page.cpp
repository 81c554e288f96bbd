#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"

namespace marovane::ui {

namespace {

SessionTabKind viewCameraKind(WindowContext& context) {
  SessionTabKind kind;
  kind.tabType = DesktopTabType::viewCamera;
  kind.windowType = WindowType::ViewCamera;
  kind.logTag = QStringLiteral("[View Camera Page]");
  kind.objectName = QStringLiteral("ViewCameraTabPage");
  kind.makePage = [&context](const QJsonObject& arguments, QUuid sessionId) -> QWidget* {
    return new ViewCameraPage(context, arguments, sessionId);
  };
  kind.sessionPageOf = [](QWidget* page) -> SessionPage* { return qobject_cast<ViewCameraPage*>(page); };
  kind.makeTail = [&context](DesktopTabController&) -> QWidget* { return sessionTabBarTail(context, nullptr); };
  return kind;
}

}  // namespace

ViewCameraTabPage::ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, viewCameraKind(context), std::move(windowArguments), std::move(hooks), parent) {
  answer<window_methods::NewViewCamera>([this](SessionRequest request) { return onNewSession(std::move(request)); });
  setTabMenuBuilder([this, &context](const QString& peerId, QPoint globalPos) {
    showSessionTabMenu(context, controller(), peerId, globalPos);
  });
}

}  // namespace marovane::ui
