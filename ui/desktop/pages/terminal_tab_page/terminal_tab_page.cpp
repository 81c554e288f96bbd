#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "utils/event_loop/clock_timeout.h"
#include "common/options/option_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_titles.h"
#include "consts/option_keys.h"
#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"
#include "desktop/pages/terminal_page/terminal_page.h"
#include "desktop/pages/terminal_tab_page/terminal_clipboard_notice.h"
#include "desktop/widgets/menu/context_menu.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "base/guarded_call.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/terminal_model/terminal_model.h"

namespace marovane::ui {

namespace {

namespace methods = window_methods;
using namespace std::chrono_literals;

auto logger() { return vqx::log::get("App::terminal"); }

constexpr auto kRestoreInterval = 300ms;
constexpr auto kBatchCloseLimit = 4s;
constexpr int kAddIconSize = 12;
constexpr int kAddBoxSize = 27;
constexpr double kMenuDividerHeight = 12;
const QMargins kEntryPadding(8, 0, 5, 0);
const QString kPersistent = QStringLiteral("terminal-persistent");

std::optional<int> intValue(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != double(int(number))) return std::nullopt;
  return int(number);
}

// The session toggle "terminal-persistent" of the peer's terminal session (registered under `tag`).
QCoro::Task<bool> keepsTerminals(WindowContext* context, QString tag) {
  std::shared_ptr<FFI> ffi = findFFI(*context, tag);
  if (!ffi) co_return false;
  co_return bridge::valueOrLog(context->platformFFI().ffiBind().sessionGetToggleOptionSync(ffi->sessionId(), kPersistent),
                               false);
}

QCoro::Task<void> toggleKeepingTerminals(WindowContext* context, QString tag) {
  std::shared_ptr<FFI> ffi = findFFI(*context, tag);
  if (!ffi) co_return;
  QCoro::Task<void> toggling = context->platformFFI().ffiBind().sessionToggleOption(ffi->sessionId(), kPersistent);
  co_await std::move(toggling);
}

// The window arguments a terminal page was made with, to open another terminal of its peer.
QJsonObject connectionArguments(const TerminalPageArgs& page) {
  QJsonObject arguments;
  arguments.insert(QStringLiteral("id"), page.id);
  if (page.password) arguments.insert(QStringLiteral("password"), *page.password);
  arguments.insert(QStringLiteral("loginMethod"), page.loginMethod);
  if (page.forceRelay) arguments.insert(QStringLiteral("forceRelay"), *page.forceRelay);
  if (page.isSharedPassword) arguments.insert(QStringLiteral("isSharedPassword"), *page.isSharedPassword);
  if (page.connToken) arguments.insert(QStringLiteral("connToken"), *page.connToken);
  return arguments;
}

}  // namespace

TerminalTabPage::TerminalTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                 QWidget* parent)
    : SessionTabPage(
          context, DesktopTabType::terminal, QStringLiteral("[Remote Terminal]"), std::move(windowArguments),
          std::move(hooks), parent,
          [this, &context](DesktopTabController&) -> QWidget* {
            const QString tip = QStringLiteral("New tab");
            auto* add = new ActionIcon(context.theme(), tip, tabbar_icons::add(Qt::black),
                                       [this] { addNewTerminalForCurrentPeer(); }, kAddIconSize, kAddBoxSize);
            add->setObjectName(QStringLiteral("newTerminalTab"));
            const TranslateFunction translate = windowTranslate(context.platformFFI());
            showTranslatedToolTip(add, tip, translate);
            add->setAccessibleName(add->toolTip());
            onRebuild(add, [add] { add->setAccessibleName(add->toolTip()); });
            return add;
          },
          [this](TabItem& item) { item.installEventFilter(this); }) {
  setObjectName(QStringLiteral("TerminalTabPage"));
  notices_ = new TerminalClipboardNotices(context_, controller(), *this);
  controller().onSelected = [this](const QString& key) { onTabSelected(key); };
  controller().onRemoved = [this](int, const QString& key) { onTabRemoved(key); };
  controller().onCloseWindow = [this] { bridge::runLogged(closeWindowFromConnection(), "close terminal window"); };

  const QJsonObject& arguments = this->windowArguments();
  if (arguments.value(QStringLiteral("id")).isString()) {
    std::optional<int> id = intValue(arguments.value(QStringLiteral("terminalId")));
    if (!id) id = nextTerminalId_++;
    addTerminalTab(arguments, *id);
  }
  qApp->installEventFilter(this);

  answer<methods::NewTerminal>([this](SessionRequest request) { return onNewTerminal(std::move(request)); });
  answer<methods::RestoreTerminalSessions>(
      [this](TerminalRestore request) {
        bridge::runLogged(restoreSessions(std::move(request)), "restore terminals");
        return noReply();
      },
      [](const WindowMethodArgumentError& error) {
        const QString reason = error.jsonError().value_or(QStringLiteral("the arguments are not text"));
        logger()->error("Error parsing JSON arguments in _restoreSessions: {}", reason.toStdString());
      });
  answer<methods::OnDestroy>([this] { return closeAllTabs(); });
  answer<methods::ActiveSession>([this](QString peerId) { return onActiveSession(std::move(peerId)); },
                                 [](const WindowMethodArgumentError&) { return false; });
  answerRebuild();
}

TerminalTabPage::~TerminalTabPage() {
  qApp->removeEventFilter(this);
  notices_->clearAll();
}

QString TerminalTabPage::tabLabel(const QString& peerId, int terminalId) {
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  QString alias = bridge::valueOrLog(bridge.mainGetPeerOptionSync(peerId, QStringLiteral("alias")), QString());
  if (alias.isEmpty()) alias = peerId;
  return alias + QStringLiteral(" #") + QString::number(terminalId);
}

bool TerminalTabPage::canHandleClipboardRequest() { return notices_->canHandleWriteRequest(); }

void TerminalTabPage::addTerminalTab(const QJsonObject& sessionArguments, int terminalId) {
  // A window reused after all its tabs were closed at once closes its terminals as usual again.
  isClosingAll_ = false;
  const QString peerId = sessionArguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = terminalTabKey(peerId, terminalId);
  if (controller().widget(tab.key) == nullptr) {
    tab.label = tabLabel(peerId, terminalId);
    tab.selectedIcon = tabbar_icons::terminalFilled(Qt::black);
    tab.unselectedIcon = tabbar_icons::terminalOutlined(Qt::black);
    const QString key = tab.key;
    tab.onCloseButton = [this, key] { bridge::runLogged(closeTab(key), "close terminal tab"); };
    const TerminalClipboardSource source{peerId, key, terminalId};
    QPointer<TerminalClipboardNotices> notices(notices_);
    TerminalPageArgs page;
    page.id = peerId;
    page.password = argumentText(sessionArguments, "password");
    page.loginMethod = argumentText(sessionArguments, "loginMethod").value_or(QString());
    page.forceRelay = argumentFlag(sessionArguments, "forceRelay");
    page.isSharedPassword = argumentFlag(sessionArguments, "isSharedPassword");
    page.connToken = argumentText(sessionArguments, "connToken");
    page.terminalId = terminalId;
    page.tabKey = key;
    if (canHandleClipboardRequest()) {
      page.onClipboardWriteRequest = [notices, source](const QString& payload) {
        if (notices) notices->onWriteBlocked(source, payload);
      };
    }
    page.onClipboardWriteSucceeded = [notices, source](const QString&) {
      if (notices) notices->onWriteSucceeded(source);
    };
    tab.page = new TerminalPage(context_, controller(), std::move(page));
  }
  controller().add(std::move(tab));
}

void TerminalTabPage::addNewTerminal(const QString& peerId, std::optional<int> terminalId) {
  TerminalPage* seed = nullptr;
  for (const TabInfo& tab : controller().state().tabs) {
    if (terminalTabPeer(tab.key) != peerId) continue;
    seed = qobject_cast<TerminalPage*>(tab.page.data());
    break;
  }
  if (seed == nullptr) return;
  int id = 0;
  if (terminalId) {
    id = *terminalId;
    if (id >= nextTerminalId_) nextTerminalId_ = id + 1;
  } else {
    id = nextTerminalId_++;
  }
  addTerminalTab(connectionArguments(seed->args()), id);
}

void TerminalTabPage::addNewTerminalForCurrentPeer() {
  const DesktopTabState& state = controller().state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) return;
  if (const auto key = parseTerminalTabKey(state.tabs[state.selected].key)) addNewTerminal(key->peerId);
}

QCoro::Task<void> TerminalTabPage::onNewTerminal(SessionRequest request) {
  co_await bringWindowToFront();
  const int id = request.terminalId ? *request.terminalId : nextTerminalId_++;
  addTerminalTab(request.toJsonObject(), id);
}

QCoro::Task<bool> TerminalTabPage::onActiveSession(QString peerId) {
  const DesktopTabState& state = controller().state();
  if (state.tabs.isEmpty() || state.selected < 0 || state.selected >= state.tabs.size()) co_return false;
  if (terminalTabPeer(state.tabs[state.selected].key) != peerId) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<void> TerminalTabPage::restoreSessions(TerminalRestore request) {
  std::vector<int> ids = request.persistentSessions;
  std::sort(ids.begin(), ids.end());
  QString peerId = request.peerId.value_or(QString());
  const DesktopTabState& state = controller().state();
  if (peerId.isEmpty()) {
    if (state.tabs.isEmpty() || state.selected >= state.tabs.size()) {
      logger()->info("[TerminalTabPage] Skip restore: no selected tab");
      co_return;
    }
    const auto selected = parseTerminalTabKey(state.tabs[state.selected].key);
    if (!selected) co_return;
    peerId = selected->peerId;
  }
  std::set<int> known;
  for (const TabInfo& tab : state.tabs) {
    const auto key = parseTerminalTabKey(tab.key);
    if (key && key->peerId == peerId) known.insert(key->terminalId);
  }
  if (known.empty()) {
    logger()->info("[TerminalTabPage] Skip restore: no seed tab for peer {}", peerId.toStdString());
    co_return;
  }
  std::weak_ptr<int> alive = alive_;
  const UiClock clock = context_.clock();
  bool waitBefore = false;
  for (int id : ids) {
    if (!known.insert(id).second) continue;
    if (waitBefore) {
      co_await clock.sleep(kRestoreInterval);
      if (alive.expired()) co_return;
    }
    addNewTerminal(peerId, id);
    waitBefore = true;
  }
}

int TerminalTabPage::tabCountOfPeer(const QString& peerId) const {
  int count = 0;
  for (const TabInfo& tab : controller().state().tabs) {
    if (terminalTabPeer(tab.key) == peerId) ++count;
  }
  return count;
}

QCoro::Task<bool> TerminalTabPage::auditNoteCancelled(QString key) {
  // The end-of-connection note of the tab's session.
  QCoro::Task<bool> asked = desktopTryShowTabAuditDialogCloseCancelled(key, controller());
  co_return co_await std::move(asked);
}

QCoro::Task<void> TerminalTabPage::closeTab(QString key) {
  if (closingTabs_.contains(key)) co_return;
  closingTabs_.insert(key);
  QPointer<TerminalTabPage> self(this);
  try {
    std::optional<int> peerTabs;
    if (const auto parsed = parseTerminalTabKey(key)) peerTabs = tabCountOfPeer(parsed->peerId);
    QCoro::Task<bool> note = auditNoteCancelled(key);
    const bool cancelled = co_await std::move(note);
    if (!self) co_return;
    if (cancelled) {
      closingTabs_.erase(key);
      co_return;
    }
    try {
      QCoro::Task<void> cleanup = closeTerminalSessionIfNeeded(key, peerTabs, false);
      co_await std::move(cleanup);
    } catch (...) {
      logger()->warn("[TerminalTabPage] Session cleanup failed for {}: {}", key.toStdString(),
                     exceptionText(std::current_exception()));
    }
    if (!self) co_return;
    controller().closeBy(key);
  } catch (...) {
    logger()->warn("[TerminalTabPage] Error closing tab {}: {}", key.toStdString(), exceptionText(std::current_exception()));
  }
  if (self) closingTabs_.erase(key);
}

QCoro::Task<void> TerminalTabPage::closeTerminalSessionIfNeeded(QString key, std::optional<int> peerTabCount,
                                                                bool persistAll) {
  if (isClosingAll_) persistAll = true;
  const auto parsed = parseTerminalTabKey(key);
  if (!parsed) co_return;
  std::shared_ptr<FFI> ffi = TerminalConnectionManager::of(context_).getExistingConnection(parsed->peerId);
  if (!ffi) co_return;
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  if (bridge::valueOrLog(bridge.sessionGetToggleOptionSync(ffi->sessionId(), kPersistent), false)) {
    if (persistAll) co_return;
    const int count = peerTabCount.value_or(tabCountOfPeer(parsed->peerId));
    if (count <= 1) co_return;
  }
  auto it = ffi->terminalModels().find(parsed->terminalId);
  if (it == ffi->terminalModels().end()) co_return;
  std::shared_ptr<TerminalModel> model = it->second;
  co_await model->closeTerminal();
}

QCoro::Task<void> TerminalTabPage::closeAllTabs() {
  isClosingAll_ = true;
  const QStringList keys = tabKeys();
  notices_->clearAll();
  // The pages go a turn later; every close below has been asked for by then.
  controller().clear();
  std::vector<QCoro::Task<void>> cleanups;
  for (const QString& key : keys) {
    if (closingTabs_.contains(key)) continue;
    cleanups.push_back([](TerminalTabPage* page, QString tab) -> QCoro::Task<void> {
      try {
        QCoro::Task<void> cleanup = page->closeTerminalSessionIfNeeded(tab, std::nullopt, true);
        co_await std::move(cleanup);
      } catch (...) {
        logger()->warn("[TerminalTabPage] Session cleanup failed for {}: {}", tab.toStdString(),
                       exceptionText(std::current_exception()));
      }
    }(this, key));
  }
  if (cleanups.empty()) co_return;
  auto all = [](std::vector<QCoro::Task<void>> tasks) -> QCoro::Task<void> {
    for (auto& task : tasks) co_await std::move(task);
  };
  try {
    QCoro::Task<void> waiting = withTimeout(context_.clock(), all(std::move(cleanups)), kBatchCloseLimit, "batch close");
    co_await std::move(waiting);
  } catch (const ClockTimeoutError&) {
    logger()->warn("[TerminalTabPage] Session cleanup timed out for batch close");
  }
}

QCoro::Task<void> TerminalTabPage::closeWindowFromConnection() {
  QPointer<TerminalTabPage> self(this);
  co_await closeAllTabs();
  // The window refuses to close; its close handling hides it and tells the main window.
  if (self) closeWindow();
}

QCoro::Task<bool> TerminalTabPage::onWindowCloseButton() {
  QPointer<TerminalTabPage> self(this);
  const int tabs = controller().length();
  if (tabs == 1) {
    QCoro::Task<bool> note = auditNoteCancelled(controller().state().tabs.front().key);
    const bool cancelled = co_await std::move(note);
    if (!self || cancelled) co_return false;
  }
  if (tabs > 1 && confirmClosingTabs()) {
    bool confirmed = true;
    if (hooks_.closeConfirmDialog) {
      QCoro::Task<bool> asked = hooks_.closeConfirmDialog();
      confirmed = co_await asked;
      if (!self) co_return false;
    }
    if (!confirmed) co_return false;
  }
  co_await closeAllTabs();
  co_return true;
}

void TerminalTabPage::onTabSelected(const QString& key) {
  setPeerWindowTitle(terminalTabPeer(key).value_or(key), WindowType::Terminal);
}

void TerminalTabPage::onTabRemoved(const QString& key) {
  notices_->onTabRemoved(key);
  if (controller().length() == 0) hideWindow();
}

bool TerminalTabPage::handleWindowKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const DesktopTabState& state = controller().state();
  const TerminalWindowKey key = terminalWindowKey(qtKey, modifiers.testFlag(Qt::MetaModifier),
                                                  modifiers.testFlag(Qt::AltModifier),
                                                  modifiers.testFlag(Qt::ShiftModifier), controller().length(), state.selected);
  switch (key.action) {
    case TerminalWindowKeyAction::newTerminal:
      addNewTerminalForCurrentPeer();
      break;
    case TerminalWindowKeyAction::closeSelectedTab:
      if (state.selected >= 0 && state.selected < state.tabs.size()) {
        bridge::runLogged(closeTab(state.tabs[state.selected].key), "close terminal tab");
      }
      break;
    case TerminalWindowKeyAction::previousTab:
      controller().jumpTo(state.selected - 1);
      break;
    case TerminalWindowKeyAction::nextTab:
      controller().jumpTo(state.selected + 1);
      break;
    case TerminalWindowKeyAction::selectTab:
      controller().jumpTo(key.index);
      break;
    case TerminalWindowKeyAction::none:
      break;
  }
  return key.handled;
}

bool TerminalTabPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // The window's own keys come before the focused terminal's.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == window() && isVisible()) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (handleWindowKey(key->key(), key->modifiers())) return true;
    }
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* item = qobject_cast<TabItem*>(watched);
    auto* press = static_cast<QMouseEvent*>(event);
    // The application-wide filter sees the tabs of every window: only this page's own tabs are
    // its to answer, the others' presses go on to their own pages.
    if (item != nullptr && isAncestorOf(item) && press->buttons() == Qt::RightButton) {
      showTabMenu(item->key(), press->globalPosition().toPoint());
      return true;
    }
  }
  return SessionTabPage::eventFilter(watched, event);
}

QWidget* TerminalTabPage::showTabMenu(const QString& key, QPoint globalPos) {
  const auto parsed = parseTerminalTabKey(key);
  if (!parsed) return nullptr;
  const QString peerId = parsed->peerId;
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  const Translator translate(coreTranslate(bridge), context_.platformFFI().localeName());
  WindowContext* context = &context_;
  QPointer<TerminalTabPage> self(this);
  return showContextMenu(window(), globalPos, context_.clock(), kMenuDividerHeight, [&](std::function<void()> cancel) {
    MenuEntries entries;
    auto newTab = std::make_shared<MenuEntryButton>(translate(QStringLiteral("New tab")), [self, peerId, cancel] {
      if (self) self->addNewTerminal(peerId);
      if (cancel) cancel();
    });
    newTab->padding = kEntryPadding;
    entries.push_back(newTab);
    entries.push_back(std::make_shared<MenuEntryDivider>());
    const QString tag = TerminalConnectionManager::registryTag(peerId);
    // The closures start the tasks; they are no coroutines, so a menu that closes during a wait
    // leaves nothing dangling.
    auto keep = std::make_shared<MenuEntrySwitch>(
        [context, tag] { return keepsTerminals(context, tag); },
        [context, tag](bool) { return toggleKeepingTerminals(context, tag); },
        translate(QStringLiteral("Keep terminal sessions on disconnect")));
    keep->padding = kEntryPadding;
    entries.push_back(keep);
    return entries;
  });
}

}  // namespace marovane::ui
