#include "vqx_common/testing/account_books_state.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "base/parse_number.h"
#include "vqx_common/testing/account_books_state_edits.h"
#include "vqx_common/testing/account_server_state.h"

namespace vqx::testing {

namespace {

using Json = nlohmann::json;

constexpr int kDefaultPageSize = 100;

int number_or(const std::string& text, int fallback) {
  int value = 0;
  return vqx::parse_number(text, value) && value > 0 ? value : fallback;
}

// One page of a list, as the server's list requests answer it.
Json page_of(const Json& items, const std::string& query) {
  const int current = number_or(query_value(query, "current"), 1);
  const int size = number_or(query_value(query, "pageSize"), kDefaultPageSize);
  Json data = Json::array();
  const std::size_t first = static_cast<std::size_t>(current - 1) * static_cast<std::size_t>(size);
  for (std::size_t i = first; i < items.size() && i < first + static_cast<std::size_t>(size); ++i) data.push_back(items[i]);
  return Json{{"total", items.size()}, {"data", std::move(data)}};
}

}  // namespace

AccountBooksState::Answer json_answer(int status, const Json& body) {
  AccountBooksState::Answer answer;
  answer.status = status;
  answer.body = body.dump();
  return answer;
}

AccountBooksState::Answer error_answer(int status, const std::string& error) {
  return json_answer(status, Json{{"error", error}});
}

namespace {

const Json& list(const Json& data, const char* key) {
  static const Json kEmpty = Json::array();
  const auto found = data.find(key);
  return found != data.end() && found->is_array() ? *found : kEmpty;
}

std::string text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::optional<AccountBooksState> AccountBooksState::parse(const std::string& text, std::string* error) {
  Json data = Json::parse(text, nullptr, false);
  auto fail = [error](const char* reason) {
    if (error != nullptr) *error = reason;
    return std::nullopt;
  };
  if (!data.is_object()) return fail("the books file is no JSON object");
  for (const char* key : {"books", "device_groups", "users", "devices"}) {
    if (data.contains(key) && !data[key].is_array()) return fail("a list of the books file is no list");
  }
  if (data.contains("legacy") && !data["legacy"].is_object()) return fail("\"legacy\" is no object");
  return AccountBooksState(std::move(data));
}

AccountBooksState::Answer AccountBooksState::handle(const std::string& method, const std::string& path,
                                                    const std::string& query, const std::string& user,
                                                    bool accepts_gzip, const std::string& body) {
  const bool legacy_write = method == "POST" && path == "/api/ab";
  if (!legacy_write && !is_book_edit(method, path)) return read(method, path, query, user, accepts_gzip);
  const Json parsed = body.empty() ? Json() : Json::parse(body, nullptr, false);
  Answer answer = parsed.is_discarded() ? error_answer(400, "Invalid JSON")
                  : legacy_write        ? write_legacy(user, parsed)
                                        : write(method, path, user, parsed);
  answer.details = body_details(parsed);
  return answer;
}

bool AccountBooksState::serves(const std::string& path) {
  return path == "/api/ab" || path.starts_with("/api/ab/") || path == "/api/device-group/accessible" ||
         path == "/api/users" || path == "/api/peers";
}

const Json* AccountBooksState::book(const std::string& guid) const {
  for (const Json& entry : list(data_, "books")) {
    if (text(entry, "guid") == guid) return &entry;
  }
  return nullptr;
}

std::optional<int> AccountBooksState::rule_of(const Json& entry, const std::string& user) const {
  if (text(entry, "owner") == user) return 3;
  const auto shares = entry.find("shares");
  if (shares == entry.end() || !shares->is_object()) return std::nullopt;
  const auto rule = shares->find(user);
  if (rule == shares->end() || !rule->is_number_integer()) return std::nullopt;
  return rule->get<int>();
}

AccountBooksState::Answer AccountBooksState::read(const std::string& method, const std::string& path,
                                                  const std::string& query, const std::string& user,
                                                  bool accepts_gzip) const {
  const auto legacy = data_.find("legacy");
  const bool is_legacy = legacy != data_.end() && legacy->contains(user);
  if (method == "GET") {
    if (path == "/api/ab") {
      // The legacy book: its document as text under "data"; none for another user.
      Answer answer{200, "null", accepts_gzip};
      if (is_legacy) answer.body = Json{{"data", (*legacy)[user].dump()}}.dump();
      return answer;
    }
    if (path == "/api/device-group/accessible") return json_answer(200, page_of(list(data_, "device_groups"), query));
    if (path == "/api/users") return json_answer(200, page_of(list(data_, "users"), query));
    if (path == "/api/peers") return json_answer(200, page_of(list(data_, "devices"), query));
    return error_answer(405, "Method not allowed");
  }
  if (method != "POST") return error_answer(405, "Method not allowed");
  if (path == "/api/ab/personal") {
    if (is_legacy) return error_answer(404, "Not found");
    for (const Json& entry : list(data_, "books")) {
      if (entry.value("personal", false) && text(entry, "owner") == user) return json_answer(200, Json{{"guid", text(entry, "guid")}});
    }
    return json_answer(200, Json{{"guid", nullptr}});
  }
  if (path == "/api/ab/settings") {
    return json_answer(200, Json{{"max_peer_one_ab", data_.value("max_peer_one_ab", Json())}});
  }
  if (path == "/api/ab/shared/profiles") {
    Json profiles = Json::array();
    for (const Json& entry : list(data_, "books")) {
      if (entry.value("personal", false) || text(entry, "owner") == user) continue;
      const std::optional<int> rule = rule_of(entry, user);
      if (!rule) continue;
      profiles.push_back(Json{{"guid", text(entry, "guid")},
                              {"name", text(entry, "name")},
                              {"owner", text(entry, "owner")},
                              {"rule", *rule},
                              {"info", entry.value("info", Json())}});
    }
    return json_answer(200, page_of(profiles, query));
  }
  const bool peers = path == "/api/ab/peers";
  const std::string guid = peers ? query_value(query, "ab") : path.substr(std::min(path.size(), std::string("/api/ab/tags/").size()));
  if (peers || path.starts_with("/api/ab/tags/")) {
    const Json* entry = book(guid);
    if (entry == nullptr || !rule_of(*entry, user)) return error_answer(403, "No access to this address book");
    return json_answer(200, peers ? page_of(list(*entry, "peers"), query) : list(*entry, "tags"));
  }
  return error_answer(404, "Not found");
}

std::string gzip_compress(const std::string& body) {
  z_stream stream{};
  // 15 window bits and 16 for the gzip wrapper.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot start the compression");
  }
  std::string out(deflateBound(&stream, body.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("cannot compress the body");
  out.resize(stream.total_out);
  return out;
}

}  // namespace vqx::testing
