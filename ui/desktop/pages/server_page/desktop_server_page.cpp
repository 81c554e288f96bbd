#include "desktop/pages/server_page/desktop_server_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/connection_card.h"
#include "desktop/pages/server_page/connection_manager.h"
#include "desktop/widgets/tabbar/close_confirm_dialog.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::server_page"); }

constexpr int kMainWindowId = 0;

}  // namespace

DesktopServerPage::DesktopServerPage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("desktopServerPage"));
  ServerModel& server = globalModels(context).server;
  std::shared_ptr<FFI> global = globalFFI(context);
  if (global) {
    global->ffiModel().updateEventListener(global->sessionId(), QString());
    // The window's own dialogs (the message boxes of the global session) lie over this page.
    global->dialogManager().setOverlayState(this);
  }
  env_ = std::make_shared<CmEnv>(context, server, global);
  DesktopTabController& tabs = server.tabController();
  context.services().track(&tabs);
  tabs.onRemoved = [server = &server](int, const QString&) {
    if (server->tabController().length() == 0 && server->cmWindow.close) server->cmWindow.close();
  };
  CmEnv* env = env_.get();
  server.cardBuilder = [env](int clientId) { return buildConnectionCard(*env, clientId); };
  confirmClose = [&context] { return closeConfirmDialog(context); };

  QPointer<DesktopServerPage> self(this);
  listenerId_ = context.multiWindowPlugin().addEventListener(kMainWindowId, [self](WindowEvent event) {
    if (self) self->onWindowEvent(event);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  manager_ = new ConnectionManager(env_, this);
  layout->addWidget(manager_);
}

DesktopServerPage::~DesktopServerPage() {
  if (listenerId_ >= 0) context_.multiWindowPlugin().removeEventListener(listenerId_);
  ServerModel& server = env_->server();
  server.cardBuilder = nullptr;
  server.tabController().onRemoved = nullptr;
  // The manager and the cards use the environment; they go first.
  delete manager_;
}

QCoro::Task<bool> DesktopServerPage::handleWindowCloseButton() {
  if (env_->server().tabController().length() <= 1) co_return true;
  const bool ask = OptionHelpers(env_->bridge()).mainGetLocalBoolOptionSync(QString(optionKey(keys::kEnableConfirmClosingTabs)));
  if (!ask || !confirmClose) co_return true;
  QCoro::Task<bool> asking = confirmClose();
  co_return co_await std::move(asking);
}

void DesktopServerPage::onWindowEvent(WindowEvent event) {
  if (event == WindowEvent::close) bridge::runLogged(onWindowClose(), "connection manager close");
}

QCoro::Task<void> DesktopServerPage::onWindowClose() {
  if (closing_) co_return;
  QPointer<DesktopServerPage> self(this);
  const bool close = co_await handleWindowCloseButton();
  if (!self || !close || closing_) co_return;
  closing_ = true;
  WindowContext& context = context_;
  try {
    context.multiWindowPlugin().controller(kMainWindowId).hide();
  } catch (const MultiWindowError& error) {
    logger()->warn("the window cannot be hidden: {}", error.what());
  }
  // Every connection ends while the global container closes; the process ends after both.
  std::shared_ptr<FFI> global = globalFFI(context);
  QCoro::Task<void> ending = env_->server().closeAll(true);
  std::optional<QCoro::Task<void>> closingGlobal;
  if (global) closingGlobal.emplace(global->close());
  global.reset();
  co_await std::move(ending);
  if (closingGlobal) co_await std::move(*closingGlobal);
  logger()->info("the connection manager closes");
  context.platformChannel().terminate();
}

}  // namespace marovane::ui
