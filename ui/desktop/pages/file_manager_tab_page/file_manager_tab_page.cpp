#include "desktop/pages/file_manager_tab_page/file_manager_tab_page.h"

#include <QPointer>

#include "common/view_elements/app_assets.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_titles.h"
#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::file_manager"); }

constexpr int kTabIconSize = 16;

std::optional<QString> text(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> flag(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// The file-copy symbol: solid while the tab is selected, outlined otherwise.
QIcon fileCopyIcon(bool selected) {
  return QIcon(svgAsset(QStringLiteral("assets/file.svg"), QSize(kTabIconSize, kTabIconSize),
                        selected ? std::nullopt : std::optional<QColor>(QColor(0x8a, 0x97, 0xab))));
}

}  // namespace

FileManagerTabPage::FileManagerTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                       QWidget* parent)
    : SessionTabPage(context, DesktopTabType::fileTransfer, QStringLiteral("[FileTransfer]"), std::move(windowArguments),
                     std::move(hooks), parent) {
  setObjectName(QStringLiteral("FileManagerTabPage"));
  controller().onSelected = [this](const QString& peerId) { onSelected(peerId); };
  controller().onRemoved = [this](int, const QString&) { onRemoveId(); };
  if (this->windowArguments().value(QStringLiteral("id")).isString()) addSession(this->windowArguments());
  answer<window_methods::NewFileTransfer>(
      [this](SessionRequest request) { return onNewFileTransfer(std::move(request)); });
  answer<window_methods::OnDestroy>([this] {
    controller().clear();
    return noReply();
  });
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
    tab.label = peerId;
    tab.selectedIcon = fileCopyIcon(true);
    tab.unselectedIcon = fileCopyIcon(false);
    tab.onCloseButton = [this, peerId] { bridge::runLogged(onTabCloseButton(peerId), "tab close"); };
    tab.page = new FileManagerPage(context_, {.id = peerId,
                                              .password = text(arguments, "password"),
                                              .isSharedPassword = flag(arguments, "isSharedPassword"),
                                              .loginMethod = text(arguments, "loginMethod").value_or(QString()),
                                              .tabController = &controller(),
                                              .connToken = text(arguments, "connToken"),
                                              .forceRelay = flag(arguments, "forceRelay")});
  }
  // A peer that has its tab already gets it selected; the new page is not made.
  controller().add(std::move(tab));
}

QCoro::Task<void> FileManagerTabPage::onNewFileTransfer(SessionRequest request) {
  co_await bringWindowToFront();
  addSession(request.toJsonObject());
}

void FileManagerTabPage::onSelected(const QString& peerId) {
  const std::optional<int> id = windowId();
  if (!id) return;
  const QString title = getWindowNameWithId(context_.platformFFI().ffiBind(), peerId, WindowType::FileTransfer);
  try {
    context_.multiWindowPlugin().controller(*id).setTitle(title);
  } catch (const std::exception& error) {
    logger()->warn("{} cannot set the title of window {}: {}", logTag_.toStdString(), *id, error.what());
  }
}

void FileManagerTabPage::onRemoveId() {
  if (controller().length() > 0) return;
  const std::optional<int> id = windowId();
  if (!id) return;
  try {
    context_.multiWindowPlugin().controller(*id).close();
  } catch (const std::exception& error) {
    logger()->warn("{} cannot close window {}: {}", logTag_.toStdString(), *id, error.what());
  }
}

QCoro::Task<bool> FileManagerTabPage::closeNoteCancelled(QString peerId) {
  FileManagerPage* shown = page(peerId);
  std::weak_ptr<FFI> ffi = shown != nullptr ? std::weak_ptr<FFI>(shown->ffi()) : std::weak_ptr<FFI>();
  try {
    auto asked = tabCloseNoteCancelled(peerId, controller(), std::move(ffi));
    co_return co_await std::move(asked);
  } catch (const std::exception& error) {
    logger()->error("Failed to show audit dialog: {}", error.what());
    co_return false;
  }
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
