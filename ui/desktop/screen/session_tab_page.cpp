#include "desktop/screen/session_tab_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/url_links/secret_masking.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_titles.h"
#include "consts/option_keys.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/window_method_router.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::screen"); }

const QString kConfirmClosingTabs = optionKey(keys::kEnableConfirmClosingTabs);

// The main window moves the id among the hidden windows that a later request may reuse.
QCoro::Task<void> tellMainWindowHidden(MultiWindowPlugin& plugin, int windowId) {
  try {
    QCoro::Task<void> telling = window_methods::hide(plugin, windowId, 0, WindowRef{windowId});
    co_await std::move(telling);
  } catch (const std::exception& error) {
    logger()->warn("Failed to tell the main window that window {} is hidden: {}", windowId, error.what());
  }
}

}  // namespace

SessionTabPage::SessionTabPage(WindowContext& context, DesktopTabType tabType, QString logTag,
                               QJsonObject windowArguments, SessionTabPageHooks hooks, QWidget* parent,
                               const std::function<QWidget*(DesktopTabController&)>& makeTail,
                               std::function<void(TabItem&)> decorateTab)
    : QWidget(parent),
      context_(context),
      hooks_(std::move(hooks)),
      logTag_(std::move(logTag)),
      arguments_(std::move(windowArguments)) {
  setAutoFillBackground(true);
  controller_ = new DesktopTabController(tabType, false, context.clock(), this);
  context.services().track(controller_);
  controller_->onRemoved = [this](int, const QString&) { onTabRemoved(); };
  DesktopTabOptions options;
  options.onWindowCloseButton = [this] { return closeButtonAnswer(); };
  if (makeTail) options.tail = makeTail(*controller_);
  options.decorateTab = std::move(decorateTab);
  tab_ = new DesktopTab(*controller_, context, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tab_);
}

SessionTabPage::~SessionTabPage() {
  for (const QString& method : methods_) context_.windowMethods().remove(method);
  if (context_.services().find<DesktopTabController>() == controller_) {
    context_.services().forget<DesktopTabController>();
  }
  // The bar watches the controller to its end, so it goes first.
  delete tab_;
}

std::optional<int> SessionTabPage::windowId() const {
  const QJsonValue id = arguments_.value(QStringLiteral("windowId"));
  if (id.isDouble()) return id.toInt();
  return context_.currentWindowId();
}

QStringList SessionTabPage::tabKeys() const {
  QStringList keys;
  for (const TabInfo& tab : controller_->state().tabs) keys.append(tab.key);
  return keys;
}

WindowMethodRouter& SessionTabPage::methodRouter() { return context_.windowMethods(); }

WindowMethodRouter::CallObserver SessionTabPage::callLogger() const {
  // Session requests carry passwords and tokens: the log shows them masked.
  return [tag = logTag_](const WindowMethodCall& call) {
    logger()->info("{} call {} with args {} from window {}", tag.toStdString(), call.method.toStdString(),
                   describeArguments(call.arguments).toStdString(), call.fromWindowId);
  };
}

void SessionTabPage::answerRebuild() {
  answer<window_methods::Rebuild>([this] {
    if (hooks_.reload) {
      hooks_.reload();
    } else {
      logger()->warn("{} has no way to reload the window", logTag_.toStdString());
    }
    return noReply();
  });
}

void SessionTabPage::closeWithLastTab() {
  controller().onRemoved = [this](int, const QString&) {
    if (controller().length() == 0) closeWindow();
  };
  answer<window_methods::OnDestroy>([this] {
    controller().clear();
    return noReply();
  });
}

QCoro::Task<void> SessionTabPage::bringWindowToFront() {
  const std::optional<int> id = windowId();
  if (!id || !hooks_.windowOnTop) {
    logger()->warn("{} cannot bring its window forward: no window id or window manager", logTag_.toStdString());
    co_return;
  }
  try {
    QCoro::Task<void> raise = hooks_.windowOnTop(*id);
    co_await raise;
  } catch (const std::exception& error) {
    logger()->warn("Failed to bring window {} forward: {}", *id, error.what());
  }
}

QString SessionTabPage::peerLabel(const QString& peerId) {
  // Without the core's answers the label is the peer ID.
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  const QString alias = valueOrLog(bridge.mainGetPeerOptionSync(peerId, optionKey(keys::kAlias)), QString());
  return getDesktopTabLabel(bridge, peerId, alias);
}

bool SessionTabPage::confirmClosingTabs() {
  // An "enable-" option is on unless it says otherwise, also when the core cannot answer.
  return OptionHelpers(context_.platformFFI().ffiBind()).mainGetLocalBoolOptionSync(kConfirmClosingTabs);
}

QCoro::Task<bool> SessionTabPage::onWindowCloseButton() {
  if (controller_->length() >= 2 && confirmClosingTabs()) {
    bool confirmed = true;
    if (hooks_.closeConfirmDialog) {
      QPointer<SessionTabPage> self(this);
      QCoro::Task<bool> asked = hooks_.closeConfirmDialog();
      confirmed = co_await asked;
      if (!self) co_return false;
    } else {
      logger()->warn("{} has no close confirmation; closing its tabs", logTag_.toStdString());
    }
    if (!confirmed) co_return false;
  }
  controller_->clear();
  co_return true;
}

QCoro::Task<std::optional<bool>> SessionTabPage::closeButtonAnswer() {
  const bool mayClose = co_await onWindowCloseButton();
  co_return mayClose;
}

void SessionTabPage::onTabRemoved() {
  if (controller_->length() == 0) hideWindow();
}

void SessionTabPage::hideWindow() {
  const std::optional<int> id = windowId();
  if (!id) {
    logger()->warn("{} has no window id; its empty window stays", logTag_.toStdString());
    return;
  }
  MultiWindowPlugin& plugin = context_.multiWindowPlugin();
  try {
    plugin.controller(*id).hide();
  } catch (const std::exception& error) {
    logger()->warn("Failed to hide window {}: {}", *id, error.what());
    return;
  }
  tellMainWindowHidden(plugin, *id);
}

void SessionTabPage::setPeerWindowTitle(const QString& peerId, WindowType kind) {
  const std::optional<int> id = windowId();
  if (!id) return;
  const QString title = getWindowNameWithId(context_.platformFFI().ffiBind(), peerId, kind);
  try {
    context_.multiWindowPlugin().controller(*id).setTitle(title);
  } catch (const std::exception& error) {
    logger()->warn("{} cannot set the title of window {}: {}", logTag_.toStdString(), *id, error.what());
  }
}

void SessionTabPage::closeWindow() {
  const std::optional<int> id = windowId();
  if (!id) {
    logger()->warn("{} has no window id to close", logTag_.toStdString());
    return;
  }
  try {
    context_.multiWindowPlugin().controller(*id).close();
  } catch (const std::exception& error) {
    logger()->warn("{} cannot close window {}: {}", logTag_.toStdString(), *id, error.what());
  }
}

QCoro::Task<void> noReply() { co_return; }

std::optional<QString> argumentText(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> argumentFlag(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

}  // namespace marovane::ui
