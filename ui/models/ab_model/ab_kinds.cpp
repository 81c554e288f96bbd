#include "models/ab_model/ab_kinds.h"

#include <QSet>
#include <exception>
#include <stdexcept>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/http_service/account_http.h"

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {


HttpHeaders bookHeaders(bridge::MarovaneImpl& bridge) {
  HttpHeaders headers = getHttpHeaders(bridge);
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  return headers;
}

HttpHeaders emptyBodyHeaders(bridge::MarovaneImpl& bridge) {
  HttpHeaders headers = bookHeaders(bridge);
  headers.insert(QStringLiteral("Content-Length"), QStringLiteral("0"));
  return headers;
}

QString textOf(const AccountJson& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

Ab::Ab(AbEnvironment& environment, AbProfile profile, bool personal, QObject* parent)
    : BaseAb(environment, parent), profile_(std::move(profile)), personal_(personal) {}

bool Ab::canWrite() const {
  return personal_ || profile_.rule == share_rule::kReadWrite || profile_.rule == share_rule::kFullControl;
}

QCoro::Task<bool> Ab::pullAbImpl(bool quiet) {
  const bool peersRead = co_await readPeers(quiet);
  const bool tagsRead = co_await readTags(quiet);
  co_return peersRead && tagsRead;
}

QCoro::Task<bool> Ab::readPeers(bool quiet) {
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  const QString guid = profile_.guid;
  QList<Peer> read;
  PagedList list;
  list.fetch = [this, &bridge, apiServer, guid](int page) {
    const QUrl url = accountUrl(apiServer, QStringLiteral("/api/ab/peers"),
                                {{QStringLiteral("current"), QString::number(page)},
                                 {QStringLiteral("pageSize"), QString::number(kAccountPageSize)},
                                 {QStringLiteral("ab"), guid}});
    return http::post(HttpEnvironment{bridge, environment_.clock}, url, emptyBodyHeaders(bridge));
  };
  list.take = [&read](const AccountJson& item) -> vqx::Result<bool, QString> {
    QString error;
    std::optional<Peer> peer = Peer::fromJson(item, &error);
    if (!peer) return vqx::Result<bool, QString>::failure(error);
    for (Peer& known : read) {
      if (known.id != peer->id) continue;
      known = std::move(*peer);
      return vqx::Result<bool, QString>::success(false);
    }
    read.append(std::move(*peer));
    return vqx::Result<bool, QString>::success(true);
  };
  QCoro::Task<PagedOutcome> reading = readPages(std::move(list));
  const PagedOutcome outcome = co_await std::move(reading);
  // What was read stays, even when a later page failed.
  setPeers(std::move(read));
  if (!outcome.ok()) readFailed(outcome.error, outcome.lastStatus, quiet);
  co_return outcome.ok();
}

QCoro::Task<bool> Ab::readTags(bool quiet) {
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  QStringList names;
  QMap<QString, std::uint32_t> colors;
  std::optional<int> status;
  QString error;
  try {
    const QUrl url = accountUrl(apiServer, QStringLiteral("/api/ab/tags/") + profile_.guid);
    QCoro::Task<HttpResponse> request =
        http::post(HttpEnvironment{bridge, environment_.clock}, url, emptyBodyHeaders(bridge));
    const HttpResponse response = co_await std::move(request);
    status = response.statusCode;
    auto decoded = jsonDecodeRespList(response);
    if (!decoded) {
      error = decoded.error();
    } else if (response.statusCode != 200) {
      error = QStringLiteral("HTTP %1").arg(response.statusCode);
    } else {
      for (const AccountJson& item : *decoded) {
        RecordResult<AbTag> tag = AbTag::fromJson(item);
        if (!tag) {
          error = tag.error().reason;
          break;
        }
        // A tag the server gives no colour gets the derived one.
        const auto color = item.find("color");
        const std::uint32_t shown =
            color == item.end() || color->is_null() ? derivedTagColor(tag->name, colors) : tag->color;
        if (!names.contains(tag->name)) names.append(tag->name);
        colors.insert(tag->name, shown);
      }
    }
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  setTags(std::move(names), std::move(colors));
  if (!error.isEmpty()) readFailed(error, status, quiet);
  co_return error.isEmpty();
}

QCoro::Task<bool> LegacyAb::pullAbImpl(bool quiet) {
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  std::optional<int> status;
  QString error;
  bool read = false;
  try {
    HttpHeaders headers = bookHeaders(bridge);
    headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("gzip"));
    QCoro::Task<HttpResponse> request =
        http::get(HttpEnvironment{bridge, environment_.clock}, accountUrl(apiServer, QStringLiteral("/api/ab")), headers);
    const HttpResponse response = co_await std::move(request);
    status = response.statusCode;
    const QString body = decode_http_response(response);
    if (body.toLower() == QLatin1String("null")) {
      setPeers({});
      setTags({}, {});
      co_return false;
    }
    if (body.isEmpty()) co_return false;
    auto decoded = jsonDecodeRespMap(response);
    if (!decoded) throw std::runtime_error(decoded.error().toStdString());
    if (std::optional<AccountJson> failure = answerError(*decoded)) {
      error = jsonErrorText(*failure);
    } else if (const auto data = decoded->find("data"); data != decoded->end()) {
      if (!data->is_string()) throw std::runtime_error("FormatException: \"data\" is not a text");
      const AccountJson document = AccountJson::parse(data->get<std::string>());
      if (!document.is_null()) deserialize(document);
      if (const auto licensed = decoded->find("licensed_devices");
          licensed != decoded->end() && licensed->is_number_integer()) {
        licensedDevices_ = licensed->get<int>();
      }
      read = true;
    }
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  if (!error.isEmpty()) readFailed(error, status, quiet);
  co_return read && error.isEmpty();
}

void LegacyAb::deserialize(const AccountJson& document) {
  QSet<QString> online;
  for (const Peer& peer : peers()) {
    if (peer.online) online.insert(peer.id);
  }
  QStringList tags;
  if (const auto list = document.find("tags"); list != document.end() && list->is_array()) {
    for (const AccountJson& tag : *list) tags.append(tag.is_string() ? textOf(tag) : QString::fromStdString(tag.dump()));
  }
  QList<Peer> read;
  if (const auto list = document.find("peers"); list != document.end() && list->is_array()) {
    for (const AccountJson& item : *list) {
      QString reason;
      std::optional<Peer> peer = Peer::fromJson(item, &reason);
      if (!peer) throw std::runtime_error(reason.toStdString());
      peer->online = online.contains(peer->id);
      read.append(std::move(*peer));
    }
  }
  QMap<QString, std::uint32_t> colors;
  if (const auto text = document.find("tag_colors"); text != document.end() && text->is_string()) {
    const AccountJson decoded = AccountJson::parse(text->get<std::string>());
    if (!decoded.is_object()) throw std::runtime_error("FormatException: \"tag_colors\" is not an object");
    for (const auto& [tag, color] : decoded.items()) {
      if (!color.is_number_integer()) throw std::runtime_error("FormatException: a tag colour is not an integer");
      colors.insert(QString::fromStdString(tag), static_cast<std::uint32_t>(color.get<std::int64_t>()));
    }
  }
  // Each derived colour is avoided by the tags after it.
  for (const QString& tag : tags) {
    if (!colors.contains(tag)) colors.insert(tag, derivedTagColor(tag, colors));
  }
  setPeers(std::move(read));
  setTags(std::move(tags), std::move(colors));
}

}  // namespace marovane::ui
