#include "desktop/pages/remote_tab_page/connection_tab_page.h"

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "desktop/screen/relative_mouse_mode_hint.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

SessionTabKind remoteDesktopKind(WindowContext& context) {
  SessionTabKind kind;
  kind.tabType = DesktopTabType::remoteScreen;
  kind.windowType = WindowType::RemoteDesktop;
  kind.logTag = QStringLiteral("[Remote Page]");
  kind.objectName = QStringLiteral("ConnectionTabPage");
  kind.makePage = [&context](const QJsonObject& arguments, QUuid sessionId) -> QWidget* {
    return new RemotePage(context, arguments, sessionId);
  };
  kind.sessionPageOf = [](QWidget* page) -> SessionPage* { return qobject_cast<RemotePage*>(page); };
  kind.makeTail = [&context](DesktopTabController& tabs) -> QWidget* {
    // The hint is hidden from the start: it maps only once the bar holds it and a tab needs it.
    return sessionTabBarTail(context, new RelativeMouseModeHint(tabs, context, nullptr));
  };
  return kind;
}

}  // namespace

ConnectionTabPage::ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, remoteDesktopKind(context), std::move(windowArguments), std::move(hooks), parent) {
  answer<window_methods::NewRemoteDesktop>([this](SessionRequest request) { return onNewSession(std::move(request)); });
  setTabMenuBuilder([this, &context](const QString& peerId, QPoint globalPos) {
    showSessionTabMenu(context, controller(), peerId, globalPos);
  });
}

void ConnectionTabPage::forgetPeer(const QString& peerId) { context_.stateGlobal().removeRelativeMouseMode(peerId); }

}  // namespace marovane::ui
