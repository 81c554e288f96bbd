// The test account server's books and groups: who sees which book with which rule, the pages of
// the lists, the legacy user's document, and gzip.

#include <gtest/gtest.h>

#include <zlib.h>

#include "vqx_common/testing/account_books_state.h"

namespace vqx::testing {
namespace {

using Json = nlohmann::json;

std::string gunzip(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out(4096, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

class AccountBooksStateTest : public ::testing::Test {
 protected:
  AccountBooksStateTest()
      : state(*AccountBooksState::parse(R"({
          "max_peer_one_ab": 300,
          "books": [
            {"guid": "P", "name": "My address book", "owner": "ana", "personal": true,
             "tags": [{"name": "work", "color": 1}], "peers": [{"id": "1"}, {"id": "2"}, {"id": "3"}]},
            {"guid": "T", "name": "Team", "owner": "bob", "shares": {"ana": 2}},
            {"guid": "S", "name": "Secret", "owner": "bob"}],
          "legacy": {"dan": {"tags": ["a"], "peers": [{"id": "9"}]}},
          "users": [{"name": "bob"}, {"name": "ana"}]})")) {}

  Json body(const AccountBooksState::Answer& answer) { return Json::parse(answer.body); }

  AccountBooksState state;
};

TEST_F(AccountBooksStateTest, EachUserSeesItsOwnBooks) {
  struct Case {
    const char* user;
    const char* path;
    const char* query;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"ana", "/api/ab/personal", "", 200, R"({"guid":"P"})"},
      {"dan", "/api/ab/personal", "", 404, R"({"error":"Not found"})"},
      {"bob", "/api/ab/personal", "", 200, R"({"guid":null})"},
      {"ana", "/api/ab/settings", "", 200, R"({"max_peer_one_ab":300})"},
      {"ana", "/api/ab/shared/profiles", "current=1&pageSize=100", 200,
       R"({"data":[{"guid":"T","info":null,"name":"Team","owner":"bob","rule":2}],"total":1})"},
      {"ana", "/api/ab/peers", "current=2&pageSize=2&ab=P", 200, R"({"data":[{"id":"3"}],"total":3})"},
      {"ana", "/api/ab/peers", "current=1&pageSize=100&ab=S", 403, R"({"error":"No access to this address book"})"},
      {"ana", "/api/ab/tags/P", "", 200, R"([{"color":1,"name":"work"}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.path);
    const auto answer = state.handle("POST", c.path, c.query, c.user, false);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(body(answer), Json::parse(c.body));
  }
  EXPECT_EQ(body(state.handle("GET", "/api/users", "current=2&pageSize=1&accessible=&status=1", "ana", false)),
            Json::parse(R"({"data":[{"name":"ana"}],"total":2})"));
}

TEST_F(AccountBooksStateTest, TheLegacyDocumentComesAsTextAndCompressedWhenAsked) {
  const auto answer = state.handle("GET", "/api/ab", "", "dan", true);
  EXPECT_TRUE(answer.gzip);
  const Json read = Json::parse(gunzip(gzip_compress(answer.body)));
  EXPECT_EQ(Json::parse(read["data"].get<std::string>()), Json::parse(R"({"tags":["a"],"peers":[{"id":"9"}]})"));
  EXPECT_EQ(state.handle("GET", "/api/ab", "", "ana", false).body, "null");
  EXPECT_FALSE(AccountBooksState::parse(R"({"books":{}})"));
}

}  // namespace
}  // namespace vqx::testing
