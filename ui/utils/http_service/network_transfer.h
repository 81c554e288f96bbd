#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace marovane::ui {

// One HTTP request for the UI's own client.
struct NetworkRequest {
  QByteArray verb;  // "GET", "POST", "PUT", "DELETE"
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  bool withoutProxy = false;
};

// A request under way and, once it has finished, its answer. It lives on the UI thread; dropping it
// aborts the request, and its finished callback never runs after that.
//
// The client behind it lives in a library of its own (network_module/) that the first request
// loads: the HTTP client library and the ones it brings (Kerberos, the proxy resolver) are then
// not loaded at start-up, when nothing is fetched. So this interface has no code outside its
// header, and the module uses nothing of App.
class NetworkTransfer {
 public:
  virtual ~NetworkTransfer() = default;

  virtual bool running() const = 0;
  virtual void abort() = 0;
  // Called once, on the UI thread, when the request has finished (also when it failed or was
  // aborted); never when it had finished already.
  virtual void whenFinished(std::function<void()> callback) = 0;

  // After it finished: whether it failed (no connection, an HTTP error status, aborted) and why.
  virtual bool failed() const = 0;
  virtual QString errorText() const = 0;
  // None when no HTTP answer arrived.
  virtual std::optional<int> statusCode() const = 0;
  virtual std::optional<QByteArray> reasonPhrase() const = 0;
  virtual QList<QPair<QByteArray, QByteArray>> headers() const = 0;
  virtual QByteArray readBody() = 0;
};

// Starts a request with the UI's own client; none when its library cannot be loaded (the
// reason is networkModuleError()).
std::unique_ptr<NetworkTransfer> startNetworkTransfer(const NetworkRequest& request);
QString networkModuleError();

// co_await in a coroutine: resumes once the transfer has finished (at once when it had).
struct TransferFinished {
  NetworkTransfer& transfer;
  bool await_ready() const { return !transfer.running(); }
  void await_suspend(std::coroutine_handle<> waiting) { transfer.whenFinished([waiting] { waiting.resume(); }); }
  void await_resume() const {}
};

}  // namespace marovane::ui
