#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vqx::testing {

// The address books and device groups of the test account server, as its books file gives
// them:
//   {"max_peer_one_ab": N,
//    "books": [{"guid", "name", "owner", "personal", "shares": {USER: rule}, "info",
//               "tags": [{"name", "color"}], "peers": [PEER...]}],
//    "legacy": {USER: {"tags": [...], "peers": [...], "tag_colors": "{...}"}},
//    "device_groups": [{"name"}], "users": [USER...], "devices": [DEVICE...]}
// A user in "legacy" has no personal book request (a server without the per-book API), reads
// the document with GET "/api/ab" and writes it whole with POST "/api/ab" ({"data": text}).
// The books' edits (peers added, updated and deleted, tags added, renamed, recoloured and
// deleted) take effect when they are answered; a user whose rule on the book is read-only (1)
// is refused with 403. Used on one thread.
class AccountBooksState {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool gzip = false;  // the body is to be sent compressed
    // The request changed the state.
    bool wrote{};
    // What the line of a write shows of its body: "keys=A,B" (its member names, sorted) or
    // "items=N" for a list; never a value.
    std::string details{};
  };

  // None with the reason in `error` for a file that is no object of this form.
  static std::optional<AccountBooksState> parse(const std::string& text, std::string* error = nullptr);

  // Whether the path is one of the book or group requests.
  static bool serves(const std::string& path);
  // Answers a request of an account user; `accepts_gzip` from the request's Accept-Encoding.
  Answer handle(const std::string& method, const std::string& path, const std::string& query,
                const std::string& user, bool accepts_gzip, const std::string& body = {});
  // The state in the books file's form, with every write so far.
  const nlohmann::json& data() const { return data_; }

 private:
  explicit AccountBooksState(nlohmann::json data) : data_(std::move(data)) {}
  const nlohmann::json* book(const std::string& guid) const;
  // The rule the user has on a book: 3 for its owner, its share otherwise; none without access.
  std::optional<int> rule_of(const nlohmann::json& book, const std::string& user) const;
  Answer read(const std::string& method, const std::string& path, const std::string& query, const std::string& user,
              bool accepts_gzip) const;
  // The edits of a book by its guid, the last segment of the path.
  Answer write(const std::string& method, const std::string& path, const std::string& user, const nlohmann::json& body);
  Answer write_legacy(const std::string& user, const nlohmann::json& body);

  nlohmann::json data_;
};

// The body compressed in the gzip format.
std::string gzip_compress(const std::string& body);

}  // namespace vqx::testing
