// The UI's own HTTP client, in a library that the first request loads (see network_transfer.h).
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "utils/http_service/network_transfer.h"

namespace marovane::ui {

namespace {

class QtNetworkTransfer final : public NetworkTransfer {
 public:
  explicit QtNetworkTransfer(const NetworkRequest& request) : client_(std::make_unique<QNetworkAccessManager>()) {
    if (request.withoutProxy) client_->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest sent(request.url);
    for (const auto& [name, value] : request.headers) sent.setRawHeader(name, value);
    if (request.verb == "GET") {
      reply_ = client_->get(sent);
    } else if (request.verb == "POST") {
      reply_ = client_->post(sent, request.body);
    } else if (request.verb == "PUT") {
      reply_ = client_->put(sent, request.body);
    } else {
      reply_ = client_->sendCustomRequest(sent, request.verb, request.body);
    }
  }

  // The reply goes before its client; the client, which aborts what is still under way, closes
  // its connections at once.
  ~QtNetworkTransfer() override {
    reply_->disconnect();
    reply_->deleteLater();
    client_.reset();
  }

  bool running() const override { return reply_->isRunning(); }
  void abort() override { reply_->abort(); }
  void whenFinished(std::function<void()> callback) override {
    QObject::connect(reply_, &QNetworkReply::finished, reply_, std::move(callback), Qt::SingleShotConnection);
  }

  bool failed() const override { return reply_->error() != QNetworkReply::NoError; }
  QString errorText() const override { return reply_->errorString(); }
  std::optional<int> statusCode() const override {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
  }
  std::optional<QByteArray> reasonPhrase() const override {
    const QVariant reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (!reason.isValid()) return std::nullopt;
    return reason.toByteArray();
  }
  QList<QPair<QByteArray, QByteArray>> headers() const override { return reply_->rawHeaderPairs(); }
  QByteArray readBody() override { return reply_->readAll(); }

 private:
  std::unique_ptr<QNetworkAccessManager> client_;
  QNetworkReply* reply_ = nullptr;
};

}  // namespace

}  // namespace marovane::ui

extern "C" __attribute__((visibility("default"))) marovane::ui::NetworkTransfer* marovane_start_network_transfer(
    const marovane::ui::NetworkRequest& request) {
  return new marovane::ui::QtNetworkTransfer(request);
}
