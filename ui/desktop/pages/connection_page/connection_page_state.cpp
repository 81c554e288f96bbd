#include "desktop/pages/connection_page/connection_page_state.h"

#include <utility>

#include "common/formatter/id_formatter.h"
#include "common/url_links/url_link_env.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_model/account_peer_sources.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

constexpr int kMainWindowId = 0;

// The name the window's listener callback is given for an event.
QString windowEventName(WindowEvent event) {
  switch (event) {
    case WindowEvent::close: return QStringLiteral("close");
    case WindowEvent::closed: return QStringLiteral("closed");
    case WindowEvent::minimize: return QStringLiteral("minimize");
    case WindowEvent::maximize: return QStringLiteral("maximize");
    case WindowEvent::unmaximize: return QStringLiteral("unmaximize");
    case WindowEvent::restore: return QStringLiteral("restore");
    case WindowEvent::moved: return QStringLiteral("moved");
    case WindowEvent::resized: return QStringLiteral("resized");
    case WindowEvent::focus: return QStringLiteral("focus");
    case WindowEvent::blur: return QStringLiteral("blur");
    case WindowEvent::enterFullScreen: return QStringLiteral("enter-full-screen");
    case WindowEvent::leaveFullScreen: return QStringLiteral("leave-full-screen");
  }
  return QString();
}

}  // namespace

ConnectionPageState::ConnectionPageState(WindowContext& context, Peers& recent, Peers& discovered,
                                         std::function<void()> rebuild, QObject* parent)
    : QObject(parent),
      context_(context),
      rebuild_(std::move(rebuild)),
      peersLoader_(std::make_unique<AllPeersLoader>(context.platformFFI(), context.clock(), recent, discovered,
                                                    accountPeerSources(context))) {}

ConnectionPageState::~ConnectionPageState() { dispose(); }

void ConnectionPageState::initState() {
  if (started_) return;
  started_ = true;
  peersLoader_->init([this](std::function<void()> update) {
    update();
    if (rebuild_) rebuild_();
  });
  std::weak_ptr<int> alive = alive_;
  context_.clock().later(std::chrono::milliseconds(0), [this, alive] {
    if (alive.lock() && idController_->text().isEmpty()) bridge::runLogged(showLastRemoteId(), "main_get_last_remote_id");
  });
  UrlLinkEnv& env = urlLinkEnv(context_);
  env.textController = [this, alive](const QString& id) {
    if (alive.lock()) autocompleteFieldController_->setText(id);
  };
  env.idTextController = [this, alive](const QString& id) {
    if (alive.lock()) idController_->setText(id);
  };
  listenToWindow();
}

void ConnectionPageState::listenToWindow() {
  std::weak_ptr<int> alive = alive_;
  try {
    windowListener_ = context_.multiWindowPlugin().addEventListener(context_.currentWindowId().value_or(kMainWindowId),
                                                                    [this, alive](WindowEvent event) {
                                                                      if (alive.lock()) onWindowEvent(event);
                                                                    });
  } catch (const MultiWindowError& error) {
    vqx::log::get("App::connection_page")->warn("the connection page cannot follow its window: {}", error.what());
  }
}

QCoro::Task<void> ConnectionPageState::showLastRemoteId() {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<QString> read = context_.platformFFI().ffiBind().mainGetLastRemoteId();
  const QString lastRemoteId = co_await std::move(read);
  if (!alive.lock()) co_return;
  // What the user typed (or a connection started elsewhere wrote) meanwhile is kept.
  if (!idController_->text().isEmpty() || lastRemoteId.isEmpty()) co_return;
  idController_->setText(formatID(lastRemoteId));
  if (rebuild_) rebuild_();
}

void ConnectionPageState::dispose() {
  if (!started_) return;
  started_ = false;
  if (windowListener_) context_.multiWindowPlugin().removeEventListener(*std::exchange(windowListener_, std::nullopt));
  peersLoader_->clear();
  UrlLinkEnv& env = urlLinkEnv(context_);
  env.idTextController = nullptr;
  env.textController = nullptr;
}

void ConnectionPageState::onFocusChanged(bool focused) {
  idFieldFocused_->set(focused);
  if (!focused) return;
  if (!peersLoader_->loaded() && !peersLoader_->loading()) peersLoader_->getAllPeers();
  autocompleteFieldController_->selectAll();
}

void ConnectionPageState::onWindowEvent(const QString& name) {
  if (name == QLatin1String("minimize")) {
    windowMinimized = true;
  } else if (name == QLatin1String("maximize") || name == QLatin1String("restore")) {
    windowMinimized = false;
  }
}

void ConnectionPageState::onWindowEvent(WindowEvent event) {
  switch (event) {
    case WindowEvent::enterFullScreen:
      onWindowEnterFullScreen();
      break;
    case WindowEvent::leaveFullScreen:
      onWindowLeaveFullScreen();
      break;
    case WindowEvent::close:
      onWindowClose();
      break;
    default:
      onWindowEvent(windowEventName(event));
      break;
  }
}

void ConnectionPageState::onWindowEnterFullScreen() { context_.stateGlobal().setResizeEdgeSize(0); }

void ConnectionPageState::onWindowLeaveFullScreen() {
  StateGlobal& state = context_.stateGlobal();
  state.setResizeEdgeSize(state.isMaximized() ? 0 : 5);
}

void ConnectionPageState::onWindowClose() {
  bridge::runLogged(context_.platformFFI().ffiBind().mainOnMainWindowClose(), "main_on_main_window_close");
}

}  // namespace marovane::ui
