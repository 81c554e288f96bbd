#include "desktop/screen/peer_session_tab_pages.h"

#include "models/tab_controller/desktop_tab_controller.h"
#include "log/log.h"

namespace marovane::ui {

PeerSessionTabPage::PeerSessionTabPage(WindowContext& context, DesktopTabType tabType, PlaceholderKind pageKind,
                                       QString kindTitle, QString logTag, QJsonObject windowArguments,
                                       SessionTabPageHooks hooks, QWidget* parent)
    : SessionTabPage(context, tabType, std::move(logTag), std::move(windowArguments), std::move(hooks), parent),
      pageKind_(pageKind),
      kindTitle_(std::move(kindTitle)) {
  setObjectName(placeholderPageName(pageKind));
  if (this->windowArguments().value(QStringLiteral("id")).isString()) addSession(this->windowArguments());
  answerRebuild();
}

void PeerSessionTabPage::addSession(const QJsonObject& sessionArguments) {
  const QString peerId = sessionArguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = peerId;
  if (controller().widget(peerId) == nullptr) {
    tab.label = peerLabel(peerId);
    tab.page = new PlaceholderPage(pageKind_, kindTitle_ + QStringLiteral(" - ") + tab.label, sessionArguments);
  }
  controller().add(std::move(tab));
}

QCoro::Task<void> PeerSessionTabPage::onNewSession(SessionRequest request) {
  // The window may be hidden since its last tab went; it comes back with the new session.
  co_await bringWindowToFront();
  addSession(request.toJsonObject());
}

PortForwardTabPage::PortForwardTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                       QWidget* parent)
    : PeerSessionTabPage(context, DesktopTabType::portForward, PlaceholderKind::portForward,
                         QStringLiteral("Port Forward"), QStringLiteral("[Port Forward]"), std::move(windowArguments),
                         std::move(hooks), parent) {
  answerNewSession<window_methods::NewPortForward>();
}

}  // namespace marovane::ui
