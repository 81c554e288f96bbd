#include "common/url_links/manager_requests.h"

#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

class ManagerRequests final : public MultiWindowRequests {
 public:
  explicit ManagerRequests(WindowContext& context) : context_(context) {}

  QCoro::Task<MultiWindowCallResult> newRemoteDesktop(QString remoteId, bool forceRelay, QString loginMethod,
                                                      std::optional<QString> password,
                                                      std::optional<bool> isSharedPassword,
                                                      std::optional<QString> switchUuid) override {
    return manager().newRemoteDesktop(std::move(remoteId), forceRelay, std::move(loginMethod), std::move(password),
                                      isSharedPassword, std::move(switchUuid));
  }
  QCoro::Task<MultiWindowCallResult> newFileTransfer(QString remoteId, bool forceRelay, QString loginMethod,
                                                     std::optional<QString> password,
                                                     std::optional<bool> isSharedPassword,
                                                     std::optional<QString> connToken) override {
    return manager().newFileTransfer(std::move(remoteId), forceRelay, std::move(loginMethod), std::move(password),
                                     isSharedPassword, std::move(connToken));
  }
  QCoro::Task<MultiWindowCallResult> newViewCamera(QString remoteId, bool forceRelay, QString loginMethod,
                                                   std::optional<QString> password,
                                                   std::optional<bool> isSharedPassword,
                                                   std::optional<QString> connToken) override {
    return manager().newViewCamera(std::move(remoteId), forceRelay, std::move(loginMethod), std::move(password),
                                   isSharedPassword, std::move(connToken));
  }
  QCoro::Task<MultiWindowCallResult> newPortForward(QString remoteId, bool isRDP, bool forceRelay, QString loginMethod,
                                                    std::optional<QString> password,
                                                    std::optional<bool> isSharedPassword,
                                                    std::optional<QString> connToken) override {
    return manager().newPortForward(std::move(remoteId), isRDP, forceRelay, std::move(loginMethod),
                                    std::move(password), isSharedPassword, std::move(connToken));
  }
  QCoro::Task<MultiWindowCallResult> newTerminal(QString remoteId, bool forceRelay, QString loginMethod,
                                                 std::optional<QString> password,
                                                 std::optional<bool> isSharedPassword,
                                                 std::optional<QString> connToken) override {
    return manager().newTerminal(std::move(remoteId), forceRelay, std::move(loginMethod), std::move(password),
                                 isSharedPassword, std::move(connToken));
  }
  QCoro::Task<MultiWindowCallResult> call(WindowType type, QString method, QJsonValue arguments) override {
    return manager().call(type, std::move(method), std::move(arguments));
  }
  QCoro::Task<void> windowOnTop(std::optional<int> windowId) override {
    return ::marovane::ui::windowOnTop(context_, windowId);
  }
  QCoro::Task<void> registerActiveWindow(int windowId) override { return manager().registerActiveWindow(windowId); }
  QCoro::Task<void> unregisterActiveWindow(int windowId) override {
    return manager().unregisterActiveWindow(windowId);
  }
  QCoro::Task<void> openMonitorSession(int tabWindowId, QString peerId, int display, int displayCount,
                                       std::optional<QRectF> screenRect, int windowTypeIndex) override {
    return manager().openMonitorSession(tabWindowId, std::move(peerId), display, displayCount, screenRect,
                                        windowTypeIndex);
  }
  QCoro::Task<void> moveTabToNewWindow(int windowId, QString peerId, QString sessionId, WindowType type) override {
    return manager().moveTabToNewWindow(windowId, std::move(peerId), std::move(sessionId), type);
  }
  QCoro::Task<std::vector<QString>> getOtherRemoteWindowCoords(int windowId) override {
    return manager().getOtherRemoteWindowCoords(windowId);
  }

 private:
  MarovaneMultiWindowManager& manager() { return context_.multiWindowManager(); }
  WindowContext& context_;
};

}  // namespace

std::unique_ptr<MultiWindowRequests> makeManagerRequests(WindowContext& context) {
  return std::make_unique<ManagerRequests>(context);
}

}  // namespace marovane::ui
