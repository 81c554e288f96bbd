#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

#include "common/url_links/multi_window_requests.h"

namespace marovane::ui::testing {

// Stands in for the multi-window manager: records each request with its arguments by name
// and answers at once.
class RecordingRequests final : public MultiWindowRequests {
 public:
  struct Request {
    QString method;
    QJsonObject args;
  };

  std::vector<Request> requests;
  // Runs inside each request, before it answers.
  std::function<void(const Request&)> onRequest;
  // The answer of getOtherRemoteWindowCoords.
  std::vector<QString> coords;

  QCoro::Task<MultiWindowCallResult> newRemoteDesktop(QString remoteId, bool forceRelay, QString loginMethod,
                                                      std::optional<QString> password,
                                                      std::optional<bool> isSharedPassword,
                                                      std::optional<QString> switchUuid) override;
  QCoro::Task<MultiWindowCallResult> newFileTransfer(QString remoteId, bool forceRelay, QString loginMethod,
                                                     std::optional<QString> password,
                                                     std::optional<bool> isSharedPassword,
                                                     std::optional<QString> connToken) override;
  QCoro::Task<MultiWindowCallResult> newViewCamera(QString remoteId, bool forceRelay, QString loginMethod,
                                                   std::optional<QString> password,
                                                   std::optional<bool> isSharedPassword,
                                                   std::optional<QString> connToken) override;
  QCoro::Task<MultiWindowCallResult> newPortForward(QString remoteId, bool isRDP, bool forceRelay, QString loginMethod,
                                                    std::optional<QString> password,
                                                    std::optional<bool> isSharedPassword,
                                                    std::optional<QString> connToken) override;
  QCoro::Task<MultiWindowCallResult> newTerminal(QString remoteId, bool forceRelay, QString loginMethod,
                                                 std::optional<QString> password,
                                                 std::optional<bool> isSharedPassword,
                                                 std::optional<QString> connToken) override;
  QCoro::Task<MultiWindowCallResult> call(WindowType type, QString method, QJsonValue arguments) override;
  QCoro::Task<void> windowOnTop(std::optional<int> windowId) override;
  QCoro::Task<void> registerActiveWindow(int windowId) override;
  QCoro::Task<void> unregisterActiveWindow(int windowId) override;
  QCoro::Task<void> openMonitorSession(int tabWindowId, QString peerId, int display, int displayCount,
                                       std::optional<QRectF> screenRect, int windowTypeIndex) override;
  QCoro::Task<void> moveTabToNewWindow(int windowId, QString peerId, QString sessionId, WindowType type) override;
  QCoro::Task<std::vector<QString>> getOtherRemoteWindowCoords(int windowId) override;

 private:
  void record(QString method, QJsonObject args);
};

}  // namespace marovane::ui::testing
