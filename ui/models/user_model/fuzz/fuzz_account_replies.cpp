// Reads arbitrary bytes as the account server's replies, with the readers the account models
// use: the first byte picks the reply, the second its HTTP status and the list's reader, the
// rest is the body.
// - the current user (/api/currentUser): a user record, whose stored form reads back the same;
// - a login (/api/login): the login reply, with its user;
// - the address books' and groups' paged lists, one page per line: devices, shared books,
//   address-book peers and users, read page by page as the models read them;
// - the tags of an address book, a list;
// - the answer to an edit.
// Nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QList>

#include "models/ab_model/account_lists.h"
#include "models/peer_model/peer.h"
#include "models/user_model/account_records.h"
#include "utils/http_service/http_types.h"

using namespace marovane::ui;

namespace {

constexpr int kStatuses[] = {200, 200, 200, 404, 401, 500};

// The body as a JSON object, as the user model decodes it.
std::optional<AccountJson> objectOf(const HttpResponse& response) {
  AccountJson json = AccountJson::parse(decode_http_response(response).toStdString(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

void readUser(const HttpResponse& response) {
  const auto body = objectOf(response);
  if (!body || body->contains("error")) return;
  const RecordResult<UserPayload> user = UserPayload::fromJson(*body);
  if (!user) return;
  const RecordResult<UserPayload> stored = UserPayload::fromJson(user->toJson());
  if (!stored || stored->name != user->name || stored->displayName != user->displayName ||
      stored->avatar != user->avatar || stored->status != user->status) {
    std::abort();
  }
  (void)user->displayNameOrName();
  (void)user->toGroupCacheJson();
}

void readLogin(const HttpResponse& response) {
  const auto body = objectOf(response);
  if (!body) return;
  if (const RecordResult<LoginResponse> login = LoginResponse::fromJson(*body); login && login->user) {
    (void)login->user->toJson();
  }
}

// Each line one page; past the last line the server sends nothing.
void readList(const HttpResponse& first, std::uint8_t reader, bool notFoundIsOwn) {
  const QList<QByteArray> pages = first.body.split('\n');
  PagedList list;
  list.fetch = [&](int page) -> QCoro::Task<HttpResponse> {
    HttpResponse response;
    response.statusCode = first.statusCode;
    if (page <= pages.size()) response.body = pages[page - 1];
    co_return response;
  };
  std::vector<QString> ids;
  list.take = [&](const AccountJson& item) -> vqx::Result<bool, QString> {
    QString id;
    switch (reader % 4) {
      case 0: {
        RecordResult<PeerPayload> device = PeerPayload::fromJson(item);
        if (!device) return vqx::Result<bool, QString>::failure(device.error().reason);
        (void)PeerPayload::platform(device->info.value("os", AccountJson()));
        id = device->toPeer().id;
        break;
      }
      case 1: {
        RecordResult<AbProfile> profile = AbProfile::fromJson(item);
        if (!profile) return vqx::Result<bool, QString>::failure(profile.error().reason);
        id = profile->guid;
        break;
      }
      case 2: {
        QString error;
        std::optional<Peer> peer = Peer::fromJson(item, &error);
        if (!peer) return vqx::Result<bool, QString>::failure(error);
        id = peer->id;
        break;
      }
      default: {
        RecordResult<UserPayload> user = UserPayload::fromJson(item);
        if (!user) return vqx::Result<bool, QString>::failure(user.error().reason);
        id = user->name;
        break;
      }
    }
    for (const QString& known : ids) {
      if (known == id) return vqx::Result<bool, QString>::success(false);
    }
    ids.push_back(id);
    return vqx::Result<bool, QString>::success(true);
  };
  list.notFoundIsOwn = notFoundIsOwn;
  // The fetches complete at once, so the whole read runs inside this call.
  bool finished = false;
  auto reading = [&]() -> QCoro::Task<void> {
    const PagedOutcome outcome = co_await readPages(std::move(list));
    (void)outcome.ok();
    finished = true;
  }();
  if (!finished) std::abort();
}

void readTags(const HttpResponse& response) {
  const auto decoded = jsonDecodeRespList(response);
  if (!decoded) return;
  for (const AccountJson& item : *decoded) (void)AbTag::fromJson(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t options = data[1];
  HttpResponse response;
  response.statusCode = kStatuses[options % std::size(kStatuses)];
  response.body = QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  switch (data[0] % 5) {
    case 0: readUser(response); break;
    case 1: readLogin(response); break;
    case 2: readList(response, static_cast<std::uint8_t>(options / 6), (options / 24) % 2 != 0); break;
    case 3: readTags(response); break;
    default: (void)jsonDecodeActionResp(response); break;
  }
  return 0;
}
