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
            {"guid": "T", "name": "Team", "owner": "bob", "shares": {"ana": 2, "cay": 1}},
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

TEST_F(AccountBooksStateTest, EditsChangeTheBooksTheUserMayWrite) {
  struct Case {
    const char* user;
    const char* method;
    const char* path;
    const char* body;
    int status;
    const char* answer;  // "" for an empty body
    const char* details;
  };
  const Case cases[] = {
      {"ana", "POST", "/api/ab/peer/add/P", R"({"id":"4","alias":"Lab","tags":["work"],"hash":"h"})", 200, "",
       "keys=alias,hash,id,tags"},
      {"ana", "POST", "/api/ab/peer/add/P", R"({"id":"4"})", 400, R"({"error":"Peer already exists"})", "keys=id"},
      {"ana", "PUT", "/api/ab/peer/update/P", R"({"id":"1","tags":["work"],"note":"n"})", 200, "", "keys=id,note,tags"},
      {"ana", "PUT", "/api/ab/peer/update/P", R"({"id":"77","alias":"x"})", 404, R"({"error":"Peer not found"})",
       "keys=alias,id"},
      {"ana", "DELETE", "/api/ab/peer/P", R"(["2","3"])", 200, "", "items=2"},
      {"ana", "POST", "/api/ab/tag/add/P", R"({"name":"home","color":5})", 200, "", "keys=color,name"},
      {"ana", "POST", "/api/ab/tag/add/P", R"({"name":"home","color":6})", 400, R"({"error":"Tag already exists"})",
       "keys=color,name"},
      {"ana", "PUT", "/api/ab/tag/rename/P", R"({"old":"work","new":"home"})", 400, R"({"error":"Tag already exists"})",
       "keys=new,old"},
      {"ana", "PUT", "/api/ab/tag/rename/P", R"({"old":"work","new":"job"})", 200, "", "keys=new,old"},
      {"ana", "PUT", "/api/ab/tag/update/P", R"({"name":"job","color":9})", 200, "", "keys=color,name"},
      {"ana", "DELETE", "/api/ab/tag/P", R"(["home"])", 200, "", "items=1"},
      {"ana", "PUT", "/api/ab/peer/update/T", R"({"id":"x","password":"pw"})", 404, R"({"error":"Peer not found"})",
       "keys=id,password"},
      {"cay", "PUT", "/api/ab/peer/update/T", R"({"id":"x","tags":[]})", 403, R"({"error":"no write permission"})",
       "keys=id,tags"},
      {"ana", "DELETE", "/api/ab/tag/S", R"(["a"])", 403, R"({"error":"No access to this address book"})", "items=1"},
      {"ana", "PUT", "/api/ab/peer/update/P", "{not json", 400, R"({"error":"Invalid JSON"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body);
    const auto answer = state.handle(c.method, c.path, "", c.user, false, c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.empty() ? Json() : body(answer), std::string(c.answer).empty() ? Json() : Json::parse(c.answer));
    EXPECT_EQ(answer.wrote, c.status == 200);
    EXPECT_EQ(answer.details, c.details);
  }
  const Json& personal = state.data()["books"][0];
  EXPECT_EQ(personal["peers"], Json::parse(R"([{"id":"1","tags":["job"],"note":"n"},
                                              {"id":"4","alias":"Lab","tags":["job"],"hash":"h"}])"))
      << "a rename reaches every peer's tags, a deletion only the tag list";
  EXPECT_EQ(personal["tags"], Json::parse(R"([{"name":"job","color":9}])"));
  EXPECT_EQ(state.handle("POST", "/api/ab/tags/P", "", "ana", false).body, R"([{"color":9,"name":"job"}])");
}

TEST_F(AccountBooksStateTest, AFullBookTakesNoPeerAndTheLegacyDocumentIsWrittenWhole) {
  AccountBooksState small = *AccountBooksState::parse(R"({"max_peer_one_ab": 1,
      "books": [{"guid": "P", "name": "My address book", "owner": "ana", "personal": true, "peers": [{"id": "1"}]}],
      "legacy": {"dan": {"tags": [], "peers": []}}})");
  EXPECT_EQ(small.handle("POST", "/api/ab/peer/add/P", "", "ana", false, R"({"id":"2"})").body,
            R"({"error":"exceed_max_devices"})");

  const std::string document = R"({"tags":["a"],"peers":[{"id":"9","hash":"h"}],"tag_colors":"{\"a\":1}"})";
  const auto written = small.handle("POST", "/api/ab", "", "dan", false, Json{{"data", document}}.dump());
  EXPECT_EQ(written.status, 200);
  EXPECT_TRUE(written.wrote);
  EXPECT_EQ(written.details, "keys=data");
  EXPECT_EQ(small.data()["legacy"]["dan"], Json::parse(document));
  EXPECT_EQ(Json::parse(Json::parse(small.handle("GET", "/api/ab", "", "dan", false).body)["data"].get<std::string>()),
            Json::parse(document));
  EXPECT_EQ(small.handle("POST", "/api/ab", "", "dan", false, R"({"data":"[1]"})").status, 400);
  EXPECT_EQ(small.handle("POST", "/api/ab", "", "ana", false, Json{{"data", document}}.dump()).status, 404)
      << "a user of the per-book API has no legacy document";
}

}  // namespace
}  // namespace vqx::testing
