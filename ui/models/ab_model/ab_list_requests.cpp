#include <exception>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_model.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"
#include "utils/http_service/account_http.h"

// What the model asks the server before it reads any book: the personal book's GUID (whose
// absence means a legacy server), the book settings and the shared books the user may see.

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

constexpr int kNotFound = 404;
constexpr int kUnauthorized = 401;

HttpHeaders emptyPostHeaders(bridge::MarovaneImpl& bridge) {
  HttpHeaders headers = getHttpHeaders(bridge);
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  headers.insert(QStringLiteral("Content-Length"), QStringLiteral("0"));
  return headers;
}

// The answer of a one-page list request as its object, or the failure's text.
struct Answered {
  std::optional<AccountJson> object;
  QString error;
};

Answered readAnswer(const HttpResponse& response) {
  auto decoded = jsonDecodeRespMap(response);
  if (!decoded) return {std::nullopt, decoded.error()};
  if (std::optional<AccountJson> error = answerError(*decoded)) return {std::nullopt, jsonErrorText(*error)};
  if (response.statusCode != 200) return {std::nullopt, QStringLiteral("HTTP %1").arg(response.statusCode)};
  return {std::move(decoded).value(), QString()};
}

}  // namespace

void AbModel::setListPullError(const QString& error, bool quiet, std::optional<int> status) {
  if (!quiet) {
    listPullError.set(environment_.translate(QStringLiteral("pull_ab_failed_tip")) + QStringLiteral(": ") +
                      environment_.translate(error));
  }
  if (status == kUnauthorized) runLogged(user_.reset(true), "reset");
}

// One POST of the list requests: its status (none without an answer) and its answer object,
// or the failure's text; a 404 comes back as its status without an object or a failure.
struct ListAnswer {
  std::optional<int> status;
  std::optional<AccountJson> object;
  QString error;
};

QCoro::Task<ListAnswer> AbModel::postListRequest(QString path) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  ListAnswer answer;
  try {
    const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
    QCoro::Task<HttpResponse> request =
        http::post(HttpEnvironment{bridge, clock_}, accountUrl(apiServer, path), emptyPostHeaders(bridge));
    const HttpResponse response = co_await std::move(request);
    answer.status = response.statusCode;
    if (response.statusCode == kNotFound) co_return answer;
    Answered read = readAnswer(response);
    answer.object = std::move(read.object);
    answer.error = read.error;
  } catch (const std::exception& failure) {
    answer.error = QString::fromUtf8(failure.what());
  }
  co_return answer;
}

QCoro::Task<bool> AbModel::getPersonalAbGuid(bool quiet) {
  QCoro::Task<ListAnswer> request = postListRequest(QStringLiteral("/api/ab/personal"));
  ListAnswer answer = co_await std::move(request);
  if (answer.status == kNotFound) {
    logger()->info("HTTP 404, current api server is legacy mode");
    co_return true;
  }
  if (answer.object) {
    const auto guid = answer.object->find("guid");
    if (guid == answer.object->end() || guid->is_null()) co_return true;
    if (guid->is_string()) {
      personalGuid_ = QString::fromStdString(guid->get<std::string>());
      co_return true;
    }
    answer.error = QStringLiteral("\"guid\" is not a text");
  }
  logger()->info("get personal ab err: {}", answer.error.toStdString());
  setListPullError(answer.error, quiet, answer.status);
  co_return false;
}

QCoro::Task<bool> AbModel::getAbSettings(bool quiet) {
  QCoro::Task<ListAnswer> request = postListRequest(QStringLiteral("/api/ab/settings"));
  ListAnswer answer = co_await std::move(request);
  if (answer.status == kNotFound) {
    logger()->info("HTTP 404, api server doesn't support shared address book");
    co_return false;
  }
  if (answer.object) {
    const auto max = answer.object->find("max_peer_one_ab");
    if (max == answer.object->end() || max->is_null()) {
      maxPeerOneAb_ = 0;
      co_return true;
    }
    if (max->is_number_integer()) {
      maxPeerOneAb_ = max->get<int>();
      co_return true;
    }
    answer.error = QStringLiteral("\"max_peer_one_ab\" is not an integer");
  }
  logger()->info("get ab settings err: {}", answer.error.toStdString());
  setListPullError(answer.error, quiet, answer.status);
  co_return false;
}

QCoro::Task<bool> AbModel::getSharedAbProfiles(std::vector<AbProfile>& profiles, bool quiet) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  PagedList list;
  list.notFoundIsOwn = true;
  list.fetch = [this, &bridge, apiServer](int page) {
    const QUrl url = accountUrl(apiServer, QStringLiteral("/api/ab/shared/profiles"),
                                {{QStringLiteral("current"), QString::number(page)},
                                 {QStringLiteral("pageSize"), QString::number(kAccountPageSize)}});
    return http::post(HttpEnvironment{bridge, clock_}, url, emptyPostHeaders(bridge));
  };
  list.take = [&profiles](const AccountJson& item) -> vqx::Result<bool, QString> {
    RecordResult<AbProfile> profile = AbProfile::fromJson(item);
    if (!profile) return vqx::Result<bool, QString>::failure(profile.error().reason);
    // A profile of a name already listed takes its place (the personal one's too).
    for (AbProfile& known : profiles) {
      if (known.name != profile->name) continue;
      known = std::move(profile).value();
      return vqx::Result<bool, QString>::success(false);
    }
    profiles.push_back(std::move(profile).value());
    return vqx::Result<bool, QString>::success(true);
  };
  QCoro::Task<PagedOutcome> reading = readPages(std::move(list));
  const PagedOutcome outcome = co_await std::move(reading);
  if (outcome.kind == PagedOutcome::Kind::notFound) {
    logger()->info("HTTP 404, api server doesn't support shared address book");
    co_return false;
  }
  if (outcome.ok()) co_return true;
  logger()->info("_getSharedAbProfiles err: {}", outcome.error.toStdString());
  setListPullError(outcome.error, quiet, outcome.lastStatus);
  co_return false;
}

}  // namespace marovane::ui
