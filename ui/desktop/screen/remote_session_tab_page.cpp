#include "desktop/screen/remote_session_tab_page.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUuid>
#include <stdexcept>

#include "common/window_context/window_context.h"
#include "desktop/screen/session_placeholder_page.h"
#include "desktop/tab_controller/desktop_tab_controller.h"
#include "log/log.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/window_method_router.h"

namespace marovane::ui {

namespace {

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
                     std::move(windowArguments), std::move(hooks), parent),
      isCamera_(isCamera) {
  setObjectName(isCamera ? QStringLiteral("ViewCameraTabPage") : QStringLiteral("ConnectionTabPage"));
  // A window reused for later sessions may start without one.
  if (this->windowArguments().value(QStringLiteral("id")).isString()) {
    try {
      addSession(this->windowArguments());
    } catch (const std::exception& error) {
      logger()->error("{} cannot open the session of its arguments: {}", logTag_.toStdString(), error.what());
    }
  }

  answer(isCamera ? QStringLiteral("new_view_camera") : QStringLiteral("new_remote_desktop"),
         [this](WindowMethodCall call) { return onNewSession(std::move(call)); });
  answer(QStringLiteral("active_session"), [this](WindowMethodCall call) { return onActiveSession(std::move(call)); });
  answer(QStringLiteral("active_display_session"),
         [this](WindowMethodCall call) { return onActiveDisplaySession(std::move(call)); });
  answer(QStringLiteral("get_remote_list"),
         [this](WindowMethodCall) { return windowReply(tabKeys().join(QLatin1Char(','))); });
  answer(QStringLiteral("get_session_id_list"), [this](WindowMethodCall) { return windowReply(sessionIdList()); });
  // No session runs here yet, so there is nothing to hand over: the taking window starts afresh.
  answerNull(QStringLiteral("get_cached_session_data"), [this](const QJsonValue&) {
    logger()->info("{} Failed to get cached session data: no session is running in this window",
                   logTag_.toStdString());
  });
  // Neither a display rectangle nor a canvas exists before the session view does.
  answerNull(QStringLiteral("remote_window_coords"));
  answerNull(QStringLiteral("set_fullscreen"), [this](const QJsonValue& arguments) {
    context_.stateGlobal().setFullscreen(arguments.toString() == QLatin1String("true"));
  });
  answerNull(QStringLiteral("disable_grab_keyboard"));
  answerNull(QStringLiteral("onDestroy"), [this](const QJsonValue&) { controller().clear(); });
  answerRebuild();
}

void RemoteSessionTabPage::answerNull(const QString& method, std::function<void(const QJsonValue&)> effect) {
  answer(method, [effect = std::move(effect)](WindowMethodCall call) {
    if (effect) effect(call.arguments);
    return windowReply(QJsonValue(QJsonValue::Null));
  });
}

void RemoteSessionTabPage::addSession(const QJsonObject& sessionArguments) {
  const QString peerId = sessionArguments.value(QStringLiteral("id")).toString();
  TabInfo tab;
  tab.key = peerId;
  // The peer's tab stays as it is; only a new peer gets a page.
  if (controller().widget(peerId) == nullptr) {
    const QUuid sessionId = sessionIdOf(sessionArguments);
    const QJsonValue display = sessionArguments.value(QStringLiteral("display"));
    tab.label = peerLabel(peerId);
    const QString title =
        (isCamera_ ? QStringLiteral("View Camera - ") : QStringLiteral("Remote Desktop - ")) + tab.label;
    tab.page = new SessionPlaceholderPage(isCamera_ ? PlaceholderKind::viewCamera : PlaceholderKind::remote, title,
                                          sessionArguments, sessionId, isCamera_,
                                          display.isDouble() ? display.toInt() : 0);
  }
  controller().add(std::move(tab));
}

QCoro::Task<QJsonValue> RemoteSessionTabPage::onNewSession(WindowMethodCall call) {
  const QJsonObject arguments = sessionArgumentsOf(call.method, call.arguments);
  addSession(arguments);
  // A hidden window that is reused shows itself.
  co_await bringWindowToFront();
  co_return QJsonValue(QJsonValue::Null);
}

QCoro::Task<QJsonValue> RemoteSessionTabPage::onActiveSession(WindowMethodCall call) {
  if (!call.arguments.isString() || !controller().jumpToByKey(call.arguments.toString())) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QCoro::Task<QJsonValue> RemoteSessionTabPage::onActiveDisplaySession(WindowMethodCall call) {
  const QJsonDocument document = QJsonDocument::fromJson(call.arguments.toString().toUtf8());
  const QJsonValue id = document.object().value(QStringLiteral("id"));
  const QJsonValue display = document.object().value(QStringLiteral("display"));
  if (!document.isObject() || !id.isString() || !display.isDouble()) {
    throw std::invalid_argument("active_display_session: expected {\"id\": text, \"display\": integer}");
  }
  if (!controller().jumpToByKeyAndDisplay(id.toString(), display.toInt(), isCamera_)) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

QString RemoteSessionTabPage::sessionIdList() const {
  QStringList pairs;
  for (const TabInfo& tab : controller().state().tabs) {
    auto* page = qobject_cast<SessionPlaceholderPage*>(tab.page.data());
    if (page != nullptr) pairs.append(tab.key + QLatin1Char(',') + page->sessionIdText());
  }
  return pairs.join(QLatin1Char(';'));
}

ConnectionTabPage::ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, false, std::move(windowArguments), std::move(hooks), parent) {}

ViewCameraTabPage::ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                     QWidget* parent)
    : RemoteSessionTabPage(context, true, std::move(windowArguments), std::move(hooks), parent) {}

}  // namespace marovane::ui
