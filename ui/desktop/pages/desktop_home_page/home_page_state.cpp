#include "desktop/pages/desktop_home_page/home_page_state.h"

#include <QGuiApplication>

#include "common/main_window_methods/main_window_methods.h"
#include "common/options/option_helpers.h"
#include "common/options/remote_input_block.h"
#include "common/options/small_helpers.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

using bridge::valueOrLog;

DesktopHomePageState::DesktopHomePageState(WindowContext& context, std::function<void()> fitWindow, QObject* parent)
    : QObject(parent), context_(context), fitWindow_(std::move(fitWindow)) {}

DesktopHomePageState::~DesktopHomePageState() { dispose(); }

void DesktopHomePageState::initState() {
  if (started_) return;
  started_ = true;
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  const bool incomingOnly = valueOrLog(core.isIncomingOnly(), false);
  watchScreenRecording = watchAccessibility = watchInputMonitoring = incomingOnly;

  std::weak_ptr<int> alive = alive_;
  pollTimer_ = periodic_immediate(context_.clock(), clockPeriodicTimers(context_.clock()), kPollInterval,
                                  [this, alive]() -> QCoro::Task<void> {
                                    if (alive.lock()) bridge::runLogged(poll(), "home page poll");
                                    co_return;
                                  });
  context_.registry().put(serviceStopped_, QLatin1String(kStopServiceTag));

  WindowContext* context = &context_;
  context_.multiWindowManager().registerActiveWindowListener(
      [context]() -> QCoro::Task<void> { co_await onActiveWindowChanged(*context); });
  MainWindowMethodHooks hooks;
  hooks.reload = [context] { reloadCurrentWindow(*context); };
  hooks.refreshCurrentUser = [context] { return globalModels(*context).user.refreshCurrentUser(); };
  registerMainWindowMethods(context_, std::move(hooks));
  linkSubscription_ = std::make_unique<UniLinksSubscription>(listenUniLinks(context_));

  if (incomingOnly && fitWindow_) {
    context_.clock().later(std::chrono::milliseconds(0), [this, alive] {
      if (alive.lock() && fitWindow_) fitWindow_();
    });
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    lifecycle_ = connect(app, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
  }
}

void DesktopHomePageState::dispose() {
  if (!started_) return;
  started_ = false;
  linkSubscription_.reset();
  if (context_.registry().find<ObservableFlag>(QLatin1String(kStopServiceTag)) == serviceStopped_) {
    context_.registry().remove<ObservableFlag>(QLatin1String(kStopServiceTag));
  }
  pollTimer_.reset();
  disconnect(lifecycle_);
}

QCoro::Task<void> DesktopHomePageState::poll() {
  co_await flight_.run([this] { return pollRound(); });
}

QCoro::Task<void> DesktopHomePageState::pollRound() {
  std::weak_ptr<int> alive = alive_;
  // Each step waits on the core; the page may be gone when it returns.
  co_await globalModels(context_).server.fetchID();
  if (!alive.lock()) co_return;
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  QCoro::Task<QString> readError = core.mainGetError();
  const QString error = co_await std::move(readError);
  if (!alive.lock()) co_return;
  if (error != coreErrorText_) {
    coreErrorText_ = error;
    Q_EMIT rebuildRequested();
  }
  OptionHelpers options(core);
  QCoro::Task<bool> readStopped = options.mainGetBoolOption(QString(optionKey(keys::kStopService)));
  const bool stopped = co_await std::move(readStopped);
  if (!alive.lock()) co_return;
  if (stopped != serviceStopped_->value()) {
    serviceStopped_->set(stopped);
    Q_EMIT rebuildRequested();
  }
  struct Watched {
    bool* flag;
    bridge::BridgeResult<bool> (bridge::MarovaneImpl::*check)(bool);
  };
  const Watched watched[] = {{&watchScreenRecording, &bridge::MarovaneImpl::mainIsCanScreenRecording},
                             {&watchAccessibility, &bridge::MarovaneImpl::mainIsProcessTrusted},
                             {&watchInputMonitoring, &bridge::MarovaneImpl::mainIsCanInputMonitoring}};
  for (const Watched& w : watched) {
    if (!*w.flag) continue;
    if (valueOrLog((core.*w.check)(false), false)) {
      *w.flag = false;
      Q_EMIT rebuildRequested();
    }
  }
}

void DesktopHomePageState::didChangeAppLifecycleState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive) return;
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  std::weak_ptr<ObservableFlag> block = block_;
  bridge::runLogged(shouldBeBlocked(
                        core, context_.clock(), [block](bool blocked) {
                          if (auto flag = block.lock()) flag->set(blocked);
                        },
                        [&core]() { return canBeBlocked(core); }),
                    "shouldBeBlocked");
}

}  // namespace marovane::ui
