#include "desktop/screen/remote_session_tab_page.h"

#include <QPointer>
#include <QUuid>
#include <stdexcept>

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/screen/relative_mouse_mode_hint.h"
#include "desktop/screen/session_placeholder_page.h"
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

RemoteSessionTabPage::RemoteSessionTabPage(WindowContext& context, bool isCamera, QJsonObject windowArguments,
                                           SessionTabPageHooks hooks, QWidget* parent)
    : SessionTabPage(context, isCamera ? DesktopTabType::viewCamera : DesktopTabType::remoteScreen,
                     isCamera ? QStringLiteral("[View Camera Page]") : QStringLiteral("[Remote Page]"),
                     std::move(windowArguments), std::move(hooks), parent,
                     [&context, isCamera](DesktopTabController& tabs) -> QWidget* {
                       // Hidden from the start: it maps only once the bar holds it and a tab needs it.
                       return isCamera ? nullptr : new RelativeMouseModeHint(tabs, context, nullptr);
                     }),
      isCamera_(isCamera) {
  setObjectName(isCamera ? QStringLiteral("ViewCameraTabPage") : QStringLiteral("ConnectionTabPage"));
  if (!isCamera) {
    // A closed tab's peer leaves the window's relative-mode map at once, not when its session ends.
    controller().onRemoved = [this, removed = controller().onRemoved](int index, const QString& key) {
      context_.stateGlobal().removeRelativeMouseMode(key);
      if (removed) removed(index, key);
    };
  }
  // A window reused for later sessions may start without one.
  if (this->windowArguments().value(QStringLiteral("id")).isString()) {
    try {
      addSession(this->windowArguments());
    } catch (const std::exception& error) {
      logger()->error("{} cannot open the session of its arguments: {}", logTag_.toStdString(), error.what());
    }
  }

  auto newSession = [this](SessionRequest request) { return onNewSession(std::move(request)); };
  if (isCamera) {
    answer<methods::NewViewCamera>(newSession);
  } else {
    answer<methods::NewRemoteDesktop>(newSession);
  }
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
    if (isCamera_) {
      tab.page = new SessionPlaceholderPage(context_, true, sessionArguments, sessionId);
    } else {
      tab.page = new RemotePage(context_, sessionArguments, sessionId);
    }
  }
  controller().add(std::move(tab));
}

QCoro::Task<void> RemoteSessionTabPage::onNewSession(SessionRequest request) {
  addSession(request.toJsonObject());
  // A hidden window that is reused shows itself.
  co_await bringWindowToFront();
}

QCoro::Task<bool> RemoteSessionTabPage::onActiveSession(QString peerId) {
  if (!controller().jumpToByKey(peerId)) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<bool> RemoteSessionTabPage::onActiveDisplaySession(DisplaySessionQuery query) {
  if (!controller().jumpToByKeyAndDisplay(query.id, query.display, isCamera_)) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<QJsonValue> RemoteSessionTabPage::onGetCachedSessionData(CachedSessionQuery query) {
  auto* page = dynamic_cast<SessionPage*>(controller().widget(query.id));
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
    auto* page = dynamic_cast<const SessionPage*>(tab.page.data());
    if (page != nullptr) pairs.append(tab.key + QLatin1Char(',') + page->pageSession().sessionIdText());
  }
  return pairs.join(QLatin1Char(';'));
}

QJsonValue RemoteSessionTabPage::selectedRemoteWindowCoords() {
  const QJsonValue none(QJsonValue::Null);
  const DesktopTabState& state = controller().state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) return none;
  auto* page = dynamic_cast<SessionPage*>(state.tabs.at(state.selected).page.data());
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

ConnectionTabPage::ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, false, std::move(windowArguments), std::move(hooks), parent) {}

ViewCameraTabPage::ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, true, std::move(windowArguments), std::move(hooks), parent) {}

}  // namespace marovane::ui
