#include "models/ab_model/account_lists.h"

#include <QStringList>

#include "utils/http_service/account_http.h"
#include <exception>

namespace marovane::ui {

namespace {

constexpr qsizetype kShownBodyLimit = 128;

vqx::Result<AccountJson, QString> decodeAs(const HttpResponse& response, bool list) {
  const QString body = decode_http_response(response);
  AccountJson json = AccountJson::parse(body.toStdString(), nullptr, false);
  if (list ? json.is_array() : json.is_object()) return json;
  QString message;
  if (!body.isEmpty() && body.size() < kShownBodyLimit) {
    message = body;
  } else if (json.is_discarded()) {
    message = QStringLiteral("FormatException: the reply is no JSON");
  } else {
    message = list ? QStringLiteral("FormatException: the reply is no JSON list")
                   : QStringLiteral("FormatException: the reply is no JSON object");
  }
  if (response.statusCode != 200) message = QStringLiteral("HTTP %1, %2").arg(response.statusCode).arg(message);
  return message;
}

}  // namespace

vqx::Result<AccountJson, QString> jsonDecodeRespMap(const HttpResponse& response) { return decodeAs(response, false); }

vqx::Result<AccountJson, QString> jsonDecodeRespList(const HttpResponse& response) { return decodeAs(response, true); }

QString jsonDecodeActionResp(const HttpResponse& response) {
  const QString body = decode_http_response(response);
  if (response.statusCode == 200 && body.isEmpty()) return {};
  const AccountJson json = AccountJson::parse(body.toStdString(), nullptr, false);
  if (json.is_object()) {
    if (std::optional<AccountJson> error = answerError(json)) {
      const QString text = jsonErrorText(*error);
      if (!text.isEmpty()) return text;
    }
  }
  QString text;
  if (response.statusCode != 200) text = QStringLiteral("HTTP %1").arg(response.statusCode);
  if (!body.isEmpty()) {
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += body;
  }
  return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

QString jsonErrorText(const AccountJson& value) {
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

std::optional<AccountJson> answerError(const AccountJson& answer) {
  const auto it = answer.find("error");
  if (it == answer.end()) return std::nullopt;
  return *it;
}

QUrl accountUrl(const QString& apiServer, const QString& path, const std::vector<std::pair<QString, QString>>& query) {
  QUrl url(apiServer + path);
  // Written out by hand: an empty value keeps its "=" ("accessible=").
  QStringList items;
  for (const auto& [key, value] : query) {
    items.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
  }
  url.setQuery(items.join(u'&'), QUrl::StrictMode);
  return url;
}

QCoro::Task<PagedOutcome> readPages(PagedList list) {
  PagedOutcome outcome;
  auto fail = [&outcome](QString error) {
    outcome.kind = PagedOutcome::Kind::failed;
    outcome.error = std::move(error);
    return outcome;
  };
  std::int64_t total = 0;
  for (int page = 1;; ++page) {
    HttpResponse response;
    try {
      response = co_await list.fetch(page);
    } catch (const std::exception& error) {
      co_return fail(QString::fromUtf8(error.what()));
    }
    outcome.lastStatus = response.statusCode;
    if (list.notFoundIsOwn && response.statusCode == 404) {
      outcome.kind = PagedOutcome::Kind::notFound;
      co_return outcome;
    }
    auto decoded = jsonDecodeRespMap(response);
    if (!decoded) co_return fail(decoded.error());
    if (std::optional<AccountJson> error = answerError(*decoded)) {
      outcome.errorValue = *error;
      co_return fail(jsonErrorText(*error));
    }
    if (response.statusCode != 200) co_return fail(QStringLiteral("HTTP %1").arg(response.statusCode));
    const auto totalValue = decoded->find("total");
    if (totalValue == decoded->end()) co_return outcome;
    if (total == 0) {
      if (!totalValue->is_number_integer()) co_return fail(QStringLiteral("FormatException: \"total\" is not an integer"));
      total = totalValue->get<std::int64_t>();
    }
    bool grew = false;
    const auto data = decoded->find("data");
    if (data != decoded->end() && data->is_array()) {
      for (const AccountJson& item : *data) {
        if (!item.is_object()) co_return fail(QStringLiteral("FormatException: a list item is not an object"));
        vqx::Result<bool, QString> taken = list.take(item);
        if (!taken) co_return fail(taken.error());
        grew = grew || *taken;
      }
    }
    if (static_cast<std::int64_t>(page) * kAccountPageSize >= total || !grew) co_return outcome;
  }
}

}  // namespace marovane::ui
