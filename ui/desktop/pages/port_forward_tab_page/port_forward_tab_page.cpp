#include "desktop/pages/port_forward_tab_page/port_forward_tab_page.h"

#include "common/window_context/window_context.h"
#include "desktop/pages/port_forward_page/port_forward_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/add_button.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "log/log.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::port_forward"); }

}  // namespace

PortForwardTabPage::PortForwardTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                       QWidget* parent)
    : SessionTabPage(context, DesktopTabType::portForward, QStringLiteral("[Port Forward]"),
                     std::move(windowArguments), std::move(hooks), parent,
                     [&context](DesktopTabController&) -> QWidget* { return AddButton(context); }) {
  setObjectName(QStringLiteral("PortForwardTabPage"));
  controller().onSelected = [this](const QString& peerId) { setPeerWindowTitle(peerId, WindowType::PortForward); };
  const QJsonObject& arguments = this->windowArguments();
  if (arguments.value(QStringLiteral("id")).isString()) {
    addSession(arguments, argumentFlag(arguments, "isRDP").value_or(false));
  }
  answer<window_methods::NewPortForward>(
      [this](SessionRequest request) { return onNewPortForward(std::move(request)); });
  closeWithLastTab();
  answerRebuild();
}

PortForwardPage* PortForwardTabPage::page(const QString& peerId) const {
  return qobject_cast<PortForwardPage*>(controller().widget(peerId));
}

void PortForwardTabPage::addSession(const QJsonObject& arguments, bool isRDP) {
  const QString peerId = arguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = peerId;
  // The peer's alias when it has one, as every session window names its tabs.
  tab.label = peerLabel(peerId);
  tab.selectedIcon = tabbar_icons::forwardSharp(Qt::black);
  tab.unselectedIcon = tabbar_icons::forwardOutlined(Qt::black);
  tab.page = new PortForwardPage(context_, {.id = peerId,
                                            .password = argumentText(arguments, "password"),
                                            .loginMethod = argumentText(arguments, "loginMethod").value_or(QString()),
                                            .tabController = &controller(),
                                            .isRDP = isRDP,
                                            .forceRelay = argumentFlag(arguments, "forceRelay"),
                                            .isSharedPassword = argumentFlag(arguments, "isSharedPassword"),
                                            .connToken = argumentText(arguments, "connToken")});
  controller().add(std::move(tab));
}

QCoro::Task<void> PortForwardTabPage::onNewPortForward(SessionRequest request) {
  co_await bringWindowToFront();
  if (controller().widget(request.id) != nullptr) {
    logger()->info("port forward {} exists", request.id.toStdString());
    co_return;
  }
  addSession(request.toJsonObject(), request.isRDP.value_or(false));
}

QCoro::Task<bool> PortForwardTabPage::onWindowCloseButton() {
  controller().clear();
  co_return true;
}

}  // namespace marovane::ui
