// What the journal file writes of the calls that carry an account's secrets.

#include <gtest/gtest.h>

#include "standin/journal_file.h"

namespace marovane::standin {
namespace {

using Json = nlohmann::ordered_json;

TEST(JournalRedaction, AccountSecretsAreWrittenRedacted) {
  struct Case {
    const char* operation;
    Json args;
    Json shown;
  };
  const Case cases[] = {
      {"main_set_local_option", {{"key", "access_token"}, {"value", "tok"}}, {{"key", "access_token"}, {"value", "<redacted>"}}},
      {"main_set_local_option", {{"key", "access_token"}, {"value", ""}}, {{"key", "access_token"}, {"value", ""}}},
      {"session_peer_option", {{"sessionId", "s"}, {"name", "os-password"}, {"value", "pw"}},
       {{"sessionId", "s"}, {"name", "os-password"}, {"value", "<redacted>"}}},
      {"session_peer_option", {{"sessionId", "s"}, {"name", "auto-login"}, {"value", "Y"}},
       {{"sessionId", "s"}, {"name", "auto-login"}, {"value", "Y"}}},
      {"session_elevate_with_logon", {{"sessionId", "s"}, {"username", "admin"}, {"password", "pw"}},
       {{"sessionId", "s"}, {"username", "admin"}, {"password", "<redacted>"}}},
      {"main_set_local_option", {{"key", "user_info"}, {"value", "{\"name\":\"ana\"}"}},
       {{"key", "user_info"}, {"value", "{\"name\":\"ana\"}"}}},
      {"main_http_request",
       {{"url", "http://127.0.0.1:9/api/login"},
        {"method", "post"},
        {"body", R"({"username":"bob","password":"pw","type":"email_code","verificationCode":"123456","tfaCode":"654321","secret":"s"})"},
        {"header", R"({"Content-Type":"application/json"})"}},
       {{"url", "http://127.0.0.1:9/api/login"},
        {"method", "post"},
        {"body", R"({"username":"bob","password":"<redacted>","type":"email_code","verificationCode":"<redacted>","tfaCode":"<redacted>","secret":"<redacted>"})"},
        {"header", R"({"Content-Type":"application/json"})"}}},
      {"main_http_request",
       {{"url", "http://h/api/currentUser"}, {"method", "post"}, {"body", "not json"},
        {"header", R"({"Authorization":"Bearer tok","Content-Type":"application/json"})"}},
       {{"url", "http://h/api/currentUser"}, {"method", "post"}, {"body", "not json"},
        {"header", R"({"Authorization":"<redacted>","Content-Type":"application/json"})"}}},
      {"main_http_request",
       {{"url", "http://h/api/ab/peer/update/g1"}, {"method", "put"}, {"body", R"({"id":"1","hash":"h1","hostname":"lab"})"}},
       {{"url", "http://h/api/ab/peer/update/g1"}, {"method", "put"},
        {"body", R"({"id":"1","hash":"<redacted>","hostname":"lab"})"}}},
      // The legacy book: the document as JSON text inside the body, "tag_colors" as text inside that.
      {"main_http_request",
       {{"method", "post"},
        {"body", R"({"data":"{\"tags\":[\"a\"],\"peers\":[{\"id\":\"9\",\"hash\":\"h9\"}],\"tag_colors\":\"{\\\"a\\\":1}\"}"})"}},
       {{"method", "post"},
        {"body", R"({"data":"{\"tags\":[\"a\"],\"peers\":[{\"id\":\"9\",\"hash\":\"<redacted>\"}],\"tag_colors\":\"{\\\"a\\\":1}\"}"})"}}},
      {"main_save_ab",
       {{"json", R"({"access_token":"tok","ab_entries":[{"name":"My address book","peers":[{"id":"1","hash":"h1"}],"tag_colors":"{}"}]})"}},
       {{"json", R"({"access_token":"<redacted>","ab_entries":[{"name":"My address book","peers":[{"id":"1","hash":"<redacted>"}],"tag_colors":"{}"}]})"}}},
      {"main_http_request",
       {{"method", "put"}, {"body", R"({"id":"1","hash":"h","tags":[{"password":"p"}]})"}},
       {{"method", "put"}, {"body", R"({"id":"1","hash":"<redacted>","tags":[{"password":"<redacted>"}]})"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(redactedArgs(c.operation, c.args), c.shown);
  }
}

TEST(JournalRedaction, SecuritySecretsAndWhitelistsAreWrittenRedacted) {
  const std::pair<Json, Json> cases[] = {
      {{{"key", "whitelist"}, {"value", "10.0.0.0/8"}}, {{"key", "whitelist"}, {"value", "<redacted>"}}},
      {{{"key", "id-whitelist"}, {"value", "abc*"}}, {{"key", "id-whitelist"}, {"value", "<redacted>"}}},
      {{{"key", "2fa"}, {"value", "00c2VhbGVk"}}, {{"key", "2fa"}, {"value", "<redacted>"}}},
      {{{"key", "bot"}, {"value", "00c2VhbGVk"}}, {{"key", "bot"}, {"value", "<redacted>"}}},
      // Clearing one shows that it was cleared.
      {{{"key", "2fa"}, {"value", ""}}, {{"key", "2fa"}, {"value", ""}}},
      {{{"key", "direct-access-port"}, {"value", "21118"}}, {{"key", "direct-access-port"}, {"value", "21118"}}},
  };
  for (const auto& [args, shown] : cases) EXPECT_EQ(redactedArgs("main_set_option", args), shown) << args.dump();
  // The code and the token of the set-up, and the proxy's password.
  EXPECT_EQ(redactedArgs("main_verify2fa", {{"code", "123456"}}), (Json{{"code", "<redacted>"}}));
  EXPECT_EQ(redactedArgs("main_verify_bot", {{"token", "1:abc"}}), (Json{{"token", "<redacted>"}}));
  EXPECT_EQ(redactedArgs("main_set_socks", {{"proxy", "socks5://h:1"}, {"username", "u"}, {"password", "p"}}),
            (Json{{"proxy", "socks5://h:1"}, {"username", "u"}, {"password", "<redacted>"}}));
}

}  // namespace
}  // namespace marovane::standin
