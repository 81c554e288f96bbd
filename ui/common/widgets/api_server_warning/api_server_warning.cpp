#include "common/widgets/api_server_warning/api_server_warning.h"

#include <QUrl>
#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

using Resolved = vqx::Result<QString, QString>;

Resolved failed(const QString& why) { return Resolved::failure(why); }

}  // namespace

vqx::Result<QString, QString> resolveApiServer(bridge::MarovaneImpl& bridge, const QString& api, const QString& custom) {
  const std::string key = "resolve-api-server:" + nlohmann::json::array({api.toStdString(), custom.toStdString()}).dump();
  auto reply = bridge.mainGetCommonSync(QString::fromStdString(key));
  if (!reply) return failed(QString::fromStdString(reply.error().message()));
  const nlohmann::json answer = nlohmann::json::parse(reply->toStdString(), nullptr, false);
  if (!answer.is_object()) return failed(QStringLiteral("Failed to resolve API server: the answer is no JSON object"));
  const auto error = answer.find("error");
  if (error != answer.end() && !error->is_null()) {
    return failed(QStringLiteral("Failed to resolve API server: ") +
                  QString::fromStdString(error->is_string() ? error->get<std::string>() : error->dump()));
  }
  const auto url = answer.find("url");
  if (url == answer.end() || !url->is_string()) return failed(QStringLiteral("Failed to resolve API server: no address"));
  return Resolved::success(QString::fromStdString(url->get<std::string>()));
}

bool shouldWarnApiServer(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme().toLower() != QLatin1String("http")) return false;
  const QString host = url.host().toLower();
  return host != QLatin1String("localhost") && host != QLatin1String("127.0.0.1") && host != QLatin1String("::1");
}

ApiServerWarning::ApiServerWarning(QLineEdit* apiField, QLineEdit* idField, QString filledMessage, QString emptyMessage,
                                   ApiServerResolver resolver, QWidget* parent)
    : QLabel(parent),
      apiField_(apiField),
      idField_(idField),
      filledMessage_(std::move(filledMessage)),
      emptyMessage_(std::move(emptyMessage)),
      resolver_(std::move(resolver)) {
  setObjectName(QStringLiteral("apiServerWarning"));
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setStyleSheet(QStringLiteral("color:#C65D00;"));
  if (apiField_) connect(apiField_, &QLineEdit::textChanged, this, [this] { rebuild(); });
  if (idField_) connect(idField_, &QLineEdit::textChanged, this, [this] { rebuild(); });
  rebuild();
}

void ApiServerWarning::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const QString api = apiField_ ? apiField_->text().trimmed() : QString();
  const QString custom = idField_ ? idField_->text().trimmed() : QString();
  const auto resolved = resolver_(api, custom);
  if (!resolved) {
    vqx::log::get("App::server_settings")
        ->error("while resolving the API server warning: {}", resolved.error().toStdString());
  }
  const bool warn = resolved && shouldWarnApiServer(*resolved);
  setText(warn ? (api.isEmpty() ? emptyMessage_ : filledMessage_) : QString());
  setVisible(warn);
}

}  // namespace marovane::ui
