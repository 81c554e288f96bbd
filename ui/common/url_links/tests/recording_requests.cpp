#include "recording_requests.h"

namespace marovane::ui::testing {

using namespace Qt::StringLiterals;

namespace {

using namespace Qt::StringLiterals;

QJsonValue text(const std::optional<QString>& value) { return value ? QJsonValue(*value) : QJsonValue(); }
QJsonValue flag(const std::optional<bool>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

QJsonObject sessionArgs(const QString& id, bool forceRelay, const QString& loginMethod,
                        const std::optional<QString>& password, const std::optional<bool>& isSharedPassword) {
  return QJsonObject{{u"id"_s, id},
                     {u"forceRelay"_s, forceRelay},
                     {u"loginMethod"_s, loginMethod},
                     {u"password"_s, text(password)},
                     {u"isSharedPassword"_s, flag(isSharedPassword)}};
}

}  // namespace

void RecordingRequests::record(QString method, QJsonObject args) {
  requests.push_back({std::move(method), std::move(args)});
  if (onRequest) onRequest(requests.back());
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::newRemoteDesktop(QString remoteId, bool forceRelay,
                                                                       QString loginMethod,
                                                                       std::optional<QString> password,
                                                                       std::optional<bool> isSharedPassword,
                                                                       std::optional<QString> switchUuid) {
  QJsonObject args = sessionArgs(remoteId, forceRelay, loginMethod, password, isSharedPassword);
  args.insert(u"switchUuid"_s, text(switchUuid));
  record(u"newRemoteDesktop"_s, args);
  co_return MultiWindowCallResult{};
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::newFileTransfer(QString remoteId, bool forceRelay,
                                                                      QString loginMethod,
                                                                      std::optional<QString> password,
                                                                      std::optional<bool> isSharedPassword,
                                                                      std::optional<QString> connToken) {
  QJsonObject args = sessionArgs(remoteId, forceRelay, loginMethod, password, isSharedPassword);
  args.insert(u"connToken"_s, text(connToken));
  record(u"newFileTransfer"_s, args);
  co_return MultiWindowCallResult{};
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::newViewCamera(QString remoteId, bool forceRelay,
                                                                    QString loginMethod,
                                                                    std::optional<QString> password,
                                                                    std::optional<bool> isSharedPassword,
                                                                    std::optional<QString> connToken) {
  QJsonObject args = sessionArgs(remoteId, forceRelay, loginMethod, password, isSharedPassword);
  args.insert(u"connToken"_s, text(connToken));
  record(u"newViewCamera"_s, args);
  co_return MultiWindowCallResult{};
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::newPortForward(QString remoteId, bool isRDP, bool forceRelay,
                                                                     QString loginMethod,
                                                                     std::optional<QString> password,
                                                                     std::optional<bool> isSharedPassword,
                                                                     std::optional<QString> connToken) {
  QJsonObject args = sessionArgs(remoteId, forceRelay, loginMethod, password, isSharedPassword);
  args.insert(u"isRDP"_s, isRDP);
  args.insert(u"connToken"_s, text(connToken));
  record(u"newPortForward"_s, args);
  co_return MultiWindowCallResult{};
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::newTerminal(QString remoteId, bool forceRelay,
                                                                  QString loginMethod,
                                                                  std::optional<QString> password,
                                                                  std::optional<bool> isSharedPassword,
                                                                  std::optional<QString> connToken) {
  QJsonObject args = sessionArgs(remoteId, forceRelay, loginMethod, password, isSharedPassword);
  args.insert(u"connToken"_s, text(connToken));
  record(u"newTerminal"_s, args);
  co_return MultiWindowCallResult{};
}

QCoro::Task<MultiWindowCallResult> RecordingRequests::call(WindowType type, QString method, QJsonValue arguments) {
  record(u"call"_s, QJsonObject{{u"type"_s, windowTypeName(type)}, {u"method"_s, method}, {u"arguments"_s, arguments}});
  co_return MultiWindowCallResult{QJsonValue(QJsonValue::Undefined)};
}

QCoro::Task<void> RecordingRequests::windowOnTop(std::optional<int> windowId) {
  record(u"windowOnTop"_s, QJsonObject{{u"windowId"_s, windowId ? QJsonValue(*windowId) : QJsonValue()}});
  co_return;
}

QCoro::Task<void> RecordingRequests::registerActiveWindow(int windowId) {
  record(u"registerActiveWindow"_s, QJsonObject{{u"windowId"_s, windowId}});
  co_return;
}

QCoro::Task<void> RecordingRequests::unregisterActiveWindow(int windowId) {
  record(u"unregisterActiveWindow"_s, QJsonObject{{u"windowId"_s, windowId}});
  co_return;
}

QCoro::Task<void> RecordingRequests::openMonitorSession(int tabWindowId, QString peerId, int display,
                                                        int displayCount, std::optional<QRectF> screenRect,
                                                        int windowTypeIndex) {
  QJsonObject args{{u"tabWindowId"_s, tabWindowId},
                   {u"peerId"_s, peerId},
                   {u"display"_s, display},
                   {u"displayCount"_s, displayCount},
                   {u"windowTypeIndex"_s, windowTypeIndex}};
  if (screenRect) {
    args.insert(u"screenRect"_s, QJsonObject{{u"l"_s, screenRect->left()},
                                          {u"t"_s, screenRect->top()},
                                          {u"r"_s, screenRect->right()},
                                          {u"b"_s, screenRect->bottom()}});
  }
  record(u"openMonitorSession"_s, args);
  co_return;
}

QCoro::Task<void> RecordingRequests::moveTabToNewWindow(int windowId, QString peerId, QString sessionId,
                                                        WindowType type) {
  record(u"moveTabToNewWindow"_s, QJsonObject{{u"windowId"_s, windowId},
                                           {u"peerId"_s, peerId},
                                           {u"sessionId"_s, sessionId},
                                           {u"type"_s, windowTypeName(type)}});
  co_return;
}

QCoro::Task<std::vector<QString>> RecordingRequests::getOtherRemoteWindowCoords(int windowId) {
  record(u"getOtherRemoteWindowCoords"_s, QJsonObject{{u"windowId"_s, windowId}});
  co_return coords;
}

}  // namespace marovane::ui::testing
