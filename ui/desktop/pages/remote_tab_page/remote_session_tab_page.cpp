#include "desktop/pages/remote_tab_page/remote_session_tab_page.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QUuid>
#include <stdexcept>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/remote_count_state.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_positions.h"
#include "common/window_env/window_titles.h"
#include "desktop/pages/session_page/page_session.h"
#include "desktop/pages/remote_tab_page/connection_icon.h"
#include "desktop/pages/remote_tab_page/connection_tab_decoration.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/add_button.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/peer_info/peer_info.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "log/log.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/window_method_router.h"

namespace marovane::ui {

namespace {

namespace methods = window_methods;

auto logger() { return vqx::log::get("App::screen"); }

QUuid sessionIdOf(const QJsonObject& arguments) {
  const QJsonValue given = arguments.value(QStringLiteral("session_id"));
  if (given.isUndefined() || given.isNull()) return QUuid::createUuid();
  const QUuid id = QUuid::fromString(given.toString());
  if (!given.isString() || id.isNull()) {
    throw std::invalid_argument("\"session_id\" is not a session id: " + given.toString().toStdString());
  }
  return id;
}

}  // namespace

QWidget* sessionTabBarTail(WindowContext& context, QWidget* extra) {
  auto* tail = new QWidget;
  tail->setObjectName(QStringLiteral("sessionTabBarTail"));
  auto* row = new QHBoxLayout(tail);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (extra != nullptr) row->addWidget(extra);
  row->addWidget(AddButton(context));
  return tail;
}

RemoteSessionTabPage::RemoteSessionTabPage(WindowContext& context, SessionTabKind kind, QJsonObject windowArguments,
                                           SessionTabPageHooks hooks, QWidget* parent)
    : SessionTabPage(context, kind.tabType, kind.logTag, std::move(windowArguments), std::move(hooks), parent,
                     kind.makeTail, [this](TabItem& item) { decorateTab(item); }),
      kind_(std::move(kind)) {
  setObjectName(kind_.objectName);
  RemoteCountState::init(context_.registry());
  controller().onSelected = [this](const QString& peerId) { onSelected(peerId); };
  controller().onRemoved = [this](int, const QString& key) { onRemoveId(key); };
  // A window reused for later sessions may start without one.
  if (this->windowArguments().value(QStringLiteral("id")).isString()) {
    try {
      addSession(this->windowArguments());
    } catch (const std::exception& error) {
      logger()->error("{} cannot open the session of its arguments: {}", logTag_.toStdString(), error.what());
    }
  }
  updateRemoteCount();

  answer<methods::ActiveSession>([this](QString peerId) { return onActiveSession(std::move(peerId)); },
                                 [](const WindowMethodArgumentError&) { return false; });
  answer<methods::ActiveDisplaySession>(
      [this](DisplaySessionQuery query) { return onActiveDisplaySession(std::move(query)); },
      [](const WindowMethodArgumentError&) -> bool {
        throw std::invalid_argument("active_display_session: expected {\"id\": text, \"display\": integer}");
      });
  answer<methods::GetRemoteList>([this] { return windowReply(tabKeys().join(QLatin1Char(','))); });
  answer<methods::GetSessionIdList>([this] { return windowReply(sessionIdList()); });
  answer<methods::GetCachedSessionData>([this](CachedSessionQuery query) { return onGetCachedSessionData(std::move(query)); });
  answer<methods::RemoteWindowCoords>([this] { return windowReply(selectedRemoteWindowCoords()); });
  answer<methods::SetFullscreen>(
      [this](QString on) {
        context_.stateGlobal().setFullscreen(on == QLatin1String("true"));
        return noReply();
      },
      [this](const WindowMethodArgumentError&) { context_.stateGlobal().setFullscreen(false); });
  answer<methods::DisableGrabKeyboard>([] { return noReply(); });
  answer<methods::OnDestroy>([this] {
    controller().clear();
    updateRemoteCount();
    return noReply();
  });
  answerRebuild();
}

void RemoteSessionTabPage::addSession(const QJsonObject& sessionArguments) {
  const QString peerId = sessionArguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = peerId;
  // The peer's tab stays as it is; only a new peer gets a page.
  if (controller().widget(peerId) == nullptr) {
    const QUuid sessionId = sessionIdOf(sessionArguments);
    tab.label = peerLabel(peerId);
    ConnectionTypeState::init(context_.registry(), peerId);
    tab.selectedIcon = desktopWindowsIcon(true);
    tab.unselectedIcon = desktopWindowsIcon(false);
    tab.onCloseButton = [this, peerId] { bridge::runLogged(onTabCloseButton(peerId), "tab close"); };
    tab.page = kind_.makePage(sessionArguments, sessionId);
  }
  controller().add(std::move(tab));
  updateRemoteCount();
}

SessionPage* RemoteSessionTabPage::sessionPageOf(const QString& peerId) const {
  QWidget* page = controller().widget(peerId);
  return page != nullptr && kind_.sessionPageOf ? kind_.sessionPageOf(page) : nullptr;
}

void RemoteSessionTabPage::decorateTab(TabItem& item) {
  item.setDecoration(new ConnectionTabDecoration(context_, item.key(), &item));
  item.setTrailing(new UnreadChatTabBadge(context_, item.key(), &item));
  item.installEventFilter(this);
}

bool RemoteSessionTabPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (auto* item = qobject_cast<TabItem*>(watched)) return onTabPress(*item, *static_cast<QMouseEvent*>(event));
  }
  return SessionTabPage::eventFilter(watched, event);
}

bool RemoteSessionTabPage::onTabPress(TabItem& item, const QMouseEvent& press) {
  // A mouse's secondary button alone, on the tab of a session whose peer has answered.
  const QPointingDevice* device = press.pointingDevice();
  if (device != nullptr && device->type() != QInputDevice::DeviceType::Mouse) return false;
  if (press.buttons() != Qt::RightButton) return false;
  SessionPage* page = sessionPageOf(item.key());
  if (page == nullptr || !page->pageSession().ffi()->ffiModel().pi().isSet()) return true;
  if (tabMenuBuilder_) tabMenuBuilder_(item.key(), press.globalPosition().toPoint());
  return true;
}

void RemoteSessionTabPage::onSelected(const QString& peerId) {
  if (SessionPage* page = sessionPageOf(peerId)) {
    FFI& ffi = *page->pageSession().ffi();
    bridge::runLogged(ffi.bridge().setCurSessionId(ffi.sessionId()), "set_cur_session_id");
  }
  setPeerWindowTitle(peerId, kind_.windowType);
  setIfPresent<UnreadChatCountState>(context_.registry(), peerId, 0);
}

void RemoteSessionTabPage::onRemoveId(const QString& peerId) {
  if (controller().length() == 0) bridge::runLogged(loopCloseWindow(), "loopCloseWindow");
  ConnectionTypeState::remove(context_.registry(), peerId);
  forgetPeer(peerId);
  updateRemoteCount();
}

void RemoteSessionTabPage::updateRemoteCount() {
  if (ObservableInt* count = context_.registry().find<ObservableInt>(RemoteCountState::tag()).get()) {
    count->set(controller().length());
  }
}

QCoro::Task<bool> RemoteSessionTabPage::closeNoteCancelled(const QString& peerId) {
  QCoro::Task<bool> asked = desktopTryShowTabAuditDialogCloseCancelled(peerId, controller());
  co_return co_await std::move(asked);
}

QCoro::Task<void> RemoteSessionTabPage::onTabCloseButton(QString peerId) {
  QPointer<RemoteSessionTabPage> self(this);
  const bool cancelled = co_await closeNoteCancelled(peerId);
  if (!self || cancelled) co_return;
  controller().closeBy(peerId);
}

QCoro::Task<bool> RemoteSessionTabPage::onWindowCloseButton() {
  QPointer<RemoteSessionTabPage> self(this);
  if (controller().length() == 1) {
    const bool cancelled = co_await closeNoteCancelled(controller().state().tabs.front().key);
    if (!self || cancelled) co_return false;
  }
  co_return co_await SessionTabPage::onWindowCloseButton();
}

QCoro::Task<void> RemoteSessionTabPage::loopCloseWindow() {
  QPointer<RemoteSessionTabPage> self(this);
  const UiClock clock = context_.clock();
  for (int pass = 0; pass < kCloseLoopPasses; ++pass) {
    if (controller().length() > 0) co_return;
    const std::optional<int> id = windowId();
    if (!id) co_return;
    try {
      WindowController& window = context_.multiWindowPlugin().controller(*id);
      if (!window.isVisible()) co_return;
      // The window's close goes through its close button's path, which hides it for reuse.
      window.close();
    } catch (const MultiWindowError& error) {
      logger()->warn("{} cannot close window {}: {}", logTag_.toStdString(), *id, error.what());
      co_return;
    }
    co_await clock.sleep(kCloseLoopInterval);
    if (!self) co_return;
  }
}

QCoro::Task<void> RemoteSessionTabPage::onNewSession(SessionRequest request) {
  const int tabsBefore = controller().length();
  std::exception_ptr refused;
  try {
    addSession(request.toJsonObject());
  } catch (...) {
    // The window is still placed and raised; the caller gets the error after that.
    refused = std::current_exception();
  }
  QPointer<RemoteSessionTabPage> self(this);
  const std::optional<int> id = windowId();
  if (id) {
    // A window in full screen leaves it before it takes the new session's place.
    if (context_.stateGlobal().isFullscreen()) {
      try {
        context_.multiWindowPlugin().controller(*id).setFullScreen(false);
      } catch (const MultiWindowError& error) {
        logger()->warn("{} cannot leave full screen: {}", logTag_.toStdString(), error.what());
      }
      context_.stateGlobal().setFullscreen(false, false);
    }
    if (WindowPositions* positions = context_.windowPositions()) {
      try {
        co_await positions->setNewConnectWindowFrame(*id, request.id, tabsBefore, kind_.windowType,
                                                     request.display, request.screenRect);
      } catch (const std::exception& error) {
        logger()->warn("{} cannot place window {}: {}", logTag_.toStdString(), *id, error.what());
      }
      if (!self) co_return;
    }
  }
  // A hidden window that is reused shows itself.
  co_await bringWindowToFront();
  if (refused) std::rethrow_exception(refused);
}

QCoro::Task<bool> RemoteSessionTabPage::onActiveSession(QString peerId) {
  if (!controller().jumpToByKey(peerId)) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<bool> RemoteSessionTabPage::onActiveDisplaySession(DisplaySessionQuery query) {
  if (!controller().jumpToByKeyAndDisplay(query.id, query.display, kind_.tabType == DesktopTabType::viewCamera)) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<QJsonValue> RemoteSessionTabPage::onGetCachedSessionData(CachedSessionQuery query) {
  SessionPage* page = sessionPageOf(query.id);
  const std::optional<QString> data = page != nullptr ? page->pageSession().cachedSessionData() : std::nullopt;
  if (!data) {
    logger()->info("{} Failed to get cached session data: no running session of {}", logTag_.toStdString(),
                   query.id.toStdString());
    co_return QJsonValue();
  }
  if (query.close) {
    // The taking window goes on with the session; this one only lets go of its tab.
    page->releaseInputForTabTransfer();
    page->keepSessionOnDispose();
    controller().closeBy(query.id);
  }
  co_return QJsonValue(*data);
}

QString RemoteSessionTabPage::sessionIdList() const {
  QStringList pairs;
  for (const TabInfo& tab : controller().state().tabs) {
    const SessionPage* page = tab.page && kind_.sessionPageOf ? kind_.sessionPageOf(tab.page.data()) : nullptr;
    if (page != nullptr) pairs.append(tab.key + QLatin1Char(',') + page->pageSession().sessionIdText());
  }
  return pairs.join(QLatin1Char(';'));
}

QJsonValue RemoteSessionTabPage::selectedRemoteWindowCoords() {
  const QJsonValue none(QJsonValue::Null);
  const DesktopTabState& state = controller().state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) return none;
  QWidget* shown = state.tabs.at(state.selected).page.data();
  SessionPage* page = shown != nullptr && kind_.sessionPageOf ? kind_.sessionPageOf(shown) : nullptr;
  if (page == nullptr) return none;
  FFI& ffi = *page->pageSession().ffi();
  const std::optional<QRectF> remoteRect = ffi.ffiModel().pi().displaysRect();
  if (!remoteRect) return none;
  const int windowId = context_.currentWindowId().value_or(0);
  std::optional<QRectF> frame;
  try {
    frame = context_.multiWindowPlugin().controller(windowId).getFrame();
  } catch (const MultiWindowError&) {
    frame.reset();
  }
  if (!frame) {
    logger()->warn("{} Failed to get frame of window {}, it may be hidden", logTag_.toStdString(), windowId);
    return none;
  }
  CursorModel& cursor = ffi.cursorModel();
  cursor.moveLocal();
  const RemoteWindowCoords coords{*frame, canvasCoordsOf(ffi.canvasModel()), CursorCoords{cursor.x(), cursor.y()},
                                  *remoteRect, QPointF()};
  return QJsonValue(coords.toJsonText());
}

}  // namespace marovane::ui
