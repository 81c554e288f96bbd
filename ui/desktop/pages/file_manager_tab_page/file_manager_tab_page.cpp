#include "desktop/pages/file_manager_tab_page/file_manager_tab_page.h"

#include <QPointer>

#include "common/view_elements/app_assets.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_titles.h"
#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/add_button.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

constexpr int kTabIconSize = 16;

// The file-copy symbol: solid while the tab is selected, outlined otherwise.
QIcon fileCopyIcon(bool selected) {
  return QIcon(svgAsset(QStringLiteral("assets/file.svg"), QSize(kTabIconSize, kTabIconSize),
                        selected ? std::nullopt : std::optional<QColor>(QColor(0x8a, 0x97, 0xab))));
}

}  // namespace

FileManagerTabPage::FileManagerTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                       QWidget* parent)
    : SessionTabPage(context, DesktopTabType::fileTransfer, QStringLiteral("[FileTransfer]"), std::move(windowArguments),
                     std::move(hooks), parent,
                     [&context](DesktopTabController&) -> QWidget* { return AddButton(context); }) {
  setObjectName(QStringLiteral("FileManagerTabPage"));
  controller().onSelected = [this](const QString& peerId) { setPeerWindowTitle(peerId, WindowType::FileTransfer); };
  if (this->windowArguments().value(QStringLiteral("id")).isString()) addSession(this->windowArguments());
  answer<window_methods::NewFileTransfer>(
      [this](SessionRequest request) { return onNewFileTransfer(std::move(request)); });
  closeWithLastTab();
  answerRebuild();
}

FileManagerPage* FileManagerTabPage::page(const QString& peerId) const {
  return qobject_cast<FileManagerPage*>(controller().widget(peerId));
}

void FileManagerTabPage::addSession(const QJsonObject& arguments) {
  const QString peerId = arguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = peerId;
  if (controller().widget(peerId) == nullptr) {
    // The peer's alias when it has one, as every session window names its tabs.
    tab.label = peerLabel(peerId);
    tab.selectedIcon = fileCopyIcon(true);
    tab.unselectedIcon = fileCopyIcon(false);
    tab.onCloseButton = [this, peerId] { bridge::runLogged(onTabCloseButton(peerId), "tab close"); };
    tab.page = new FileManagerPage(context_, {.id = peerId,
                                              .password = argumentText(arguments, "password"),
                                              .isSharedPassword = argumentFlag(arguments, "isSharedPassword"),
                                              .loginMethod = argumentText(arguments, "loginMethod").value_or(QString()),
                                              .tabController = &controller(),
                                              .connToken = argumentText(arguments, "connToken"),
                                              .forceRelay = argumentFlag(arguments, "forceRelay")});
  }
  // A peer that has its tab already gets it selected; the new page is not made.
  controller().add(std::move(tab));
}

QCoro::Task<void> FileManagerTabPage::onNewFileTransfer(SessionRequest request) {
  co_await bringWindowToFront();
  addSession(request.toJsonObject());
}

QCoro::Task<bool> FileManagerTabPage::closeNoteCancelled(QString peerId) {
  QCoro::Task<bool> asked = desktopTryShowTabAuditDialogCloseCancelled(peerId, controller());
  co_return co_await std::move(asked);
}

QCoro::Task<void> FileManagerTabPage::onTabCloseButton(QString peerId) {
  QPointer<FileManagerTabPage> self(this);
  const bool cancelled = co_await closeNoteCancelled(peerId);
  if (!self || cancelled) co_return;
  controller().closeBy(peerId);
}

QCoro::Task<bool> FileManagerTabPage::onWindowCloseButton() {
  QPointer<FileManagerTabPage> self(this);
  const int tabs = controller().length();
  if (tabs == 1) {
    const bool cancelled = co_await closeNoteCancelled(controller().state().tabs.front().key);
    if (!self || cancelled) co_return false;
  }
  co_return co_await SessionTabPage::onWindowCloseButton();
}

}  // namespace marovane::ui
