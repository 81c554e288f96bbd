#include "utils/http_service/http_service.h"

#include <gtest/gtest.h>

#include "libmarovane_test_controls.h"
#include "loopback_http_server.h"
#include "shell_test_support.h"
#include "utils/http_service/account_http.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;
using testing::journal;
using testing::journalOps;
using testing::pumpUntil;
using testing::queueAnswer;
using testing::settle;

class HttpServiceTest : public testing::StandinTest {
 protected:
  HttpEnvironment environment() { return HttpEnvironment{bridge, time.clock()}; }

  // Runs a request through the core to its end; each turn lets 100 ms of poll time pass.
  template <typename T>
  void finishThroughCore(const std::shared_ptr<testing::Outcome<T>>& outcome) {
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }, 10s, [this] { time.advance(100ms); }));
  }
  // Runs a direct request to its end; no time passes, so its time-out cannot strike.
  template <typename T>
  void finishDirect(const std::shared_ptr<testing::Outcome<T>>& outcome) {
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  }

  static int count(const std::vector<std::string>& ops, const char* op) {
    return int(std::count(ops.begin(), ops.end(), std::string(op)));
  }

  testing::ManualClock time;
  testing::LoopbackHttpServer server;
};

TEST_F(HttpServiceTest, UnsetOptionSendsThroughTheCoreAndPollsForTheReply) {
  server.setReply({201, R"({"ok":true})", {{"X-Answer", "yes"}}});
  const QUrl url = server.url("/api/currentUser?x=1");
  auto response = settle(http::post(environment(), url, std::nullopt, QStringLiteral("{\"id\":1}")));
  finishThroughCore(response);
  ASSERT_TRUE(response->value) << response->errorText();
  EXPECT_EQ(response->value->statusCode, 201);
  EXPECT_EQ(response->value->bodyText(), QStringLiteral(R"({"ok":true})"));
  EXPECT_EQ(response->value->headers.value(QStringLiteral("X-Answer")), QStringLiteral("yes"));

  auto calls = journal();
  auto ops = journalOps();
  EXPECT_EQ(ops[0], "main_get_local_option");
  EXPECT_EQ(calls[0]["args"]["key"], "enable-ui-http-on-core");
  EXPECT_EQ(count(ops, "main_get_proxy_status"), 0) << "the proxy is asked only when the option is off";
  ASSERT_EQ(ops[1], "main_http_request");
  // The URL with the request's own handle as its fragment, which the server never sees.
  const std::string urlText = calls[1]["args"]["url"].get<std::string>();
  const std::string prefix = url.toString(QUrl::FullyEncoded).toStdString() + "#";
  EXPECT_EQ(urlText.substr(0, prefix.size()), prefix);
  EXPECT_GT(urlText.size(), prefix.size());
  EXPECT_EQ(calls[1]["args"], (nlohmann::ordered_json{{"url", urlText},
                                                      {"method", "post"},
                                                      {"body", "{\"id\":1}"},
                                                      {"header", R"({"Content-Type":"application/json"})"}}));
  const int polls = count(ops, "main_get_http_status");
  EXPECT_GE(polls, 1);
  EXPECT_EQ(polls, int(ops.size()) - 2) << "nothing else after the request";
  for (std::size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(calls[i]["args"]["url"], urlText);
  EXPECT_EQ(time.requestedSleeps(), std::vector<std::chrono::milliseconds>(std::size_t(polls - 1), 100ms))
      << "100 ms between polls";

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/currentUser?x=1");
  EXPECT_EQ(requests[0].headers["Content-Type"], "application/json");
  EXPECT_EQ(requests[0].body, "{\"id\":1}");
}

TEST_F(HttpServiceTest, OptionOffWithoutProxyGoesDirectWithOnlyTheCallersHeaders) {
  server.setReply({404, "gone", {{"X-Answer", "no"}}});
  queueAnswer("main_get_local_option", "N");
  queueAnswer("main_get_proxy_status", false);
  HttpHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer t")}};
  auto response = settle(http::put(environment(), server.url("/api/audit"), QStringLiteral("note"), headers));
  finishDirect(response);
  ASSERT_TRUE(response->value) << response->errorText();
  EXPECT_EQ(response->value->statusCode, 404) << "an error status is a response";
  EXPECT_EQ(response->value->bodyText(), QStringLiteral("gone"));
  EXPECT_EQ(response->value->reasonPhrase, QStringLiteral("Not Found"));

  EXPECT_EQ(journalOps(), (std::vector<std::string>{"main_get_local_option", "main_get_proxy_status"}));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PUT");
  EXPECT_EQ(requests[0].body, "note");
  EXPECT_EQ(requests[0].headers["Authorization"], "Bearer t");
  EXPECT_EQ(requests[0].headers.count("Content-Type"), 0u);
}

TEST_F(HttpServiceTest, OptionOffWithAProxyStillGoesThroughTheCore) {
  queueAnswer("main_get_local_option", "N");
  queueAnswer("main_get_proxy_status", true);
  auto response = settle(http::get(environment(), server.url("/api/x")));
  finishThroughCore(response);
  ASSERT_TRUE(response->value) << response->errorText();
  auto ops = journalOps();
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops[2], "main_http_request");
  EXPECT_EQ(journal()[2]["args"]["method"], "get");
  EXPECT_EQ(journal()[2]["args"]["body"], nullptr);
}

TEST_F(HttpServiceTest, ADirectRequestWithoutAnswerTimesOutAfter30Seconds) {
  server.setReply({200, "", {}, true});
  queueAnswer("main_get_local_option", "N");
  auto response = settle(http::del(environment(), server.url("/api/ab/1"), QString(), HttpHeaders{}));
  ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
  time.advance(29'999ms);
  testing::deliverReplies();
  EXPECT_FALSE(response->done);
  time.advance(1ms);
  ASSERT_TRUE(pumpUntil([&] { return response->done; }));
  ASSERT_TRUE(response->error);
  EXPECT_NE(response->errorText().find("timed out"), std::string::npos) << response->errorText();
  EXPECT_EQ(server.requests()[0].method, "DELETE");
}

TEST_F(HttpServiceTest, TheCoreReplyIsPolledWhilePendingAndParsed) {
  queueAnswer("main_http_request", nullptr);  // the core takes the request but nothing is sent
  for (int i = 0; i < 5; ++i) queueAnswer("main_get_http_status", " ");
  queueAnswer("main_get_http_status", R"({"body":"x","headers":{},"status_code":204})");
  auto response = settle(http::get(environment(), QUrl(QStringLiteral("https://api.example/api/login-options"))));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(pumpUntil([&] { return time.pending() == 1; })) << "a pending answer waits 100 ms";
    EXPECT_FALSE(response->done);
    time.advance(99ms);
    EXPECT_EQ(time.pending(), 1u);
    time.advance(1ms);
  }
  ASSERT_TRUE(pumpUntil([&] { return response->done; }));
  ASSERT_TRUE(response->value) << response->errorText();
  EXPECT_EQ(response->value->statusCode, 204);
  EXPECT_EQ(response->value->body, QByteArray("x"));
  EXPECT_TRUE(response->value->headers.isEmpty());
  EXPECT_EQ(count(journalOps(), "main_get_http_status"), 6);
}

TEST_F(HttpServiceTest, ACoreFailureOrABadReplyFailsTheRequest) {
  const std::pair<nlohmann::ordered_json, std::string> cases[] = {
      {nullptr, "The HTTP request failed"},
      {R"({"body":"x","headers":{},"status_code":"204"})",
       "Failed to parse response.\nA reply of 45 bytes: status_code is not an integer"},
      {"  ", "Failed to parse response.\nA reply of 2 bytes: no JSON (syntax error at byte 3)"},
  };
  for (const auto& [answer, error] : cases) {
    queueAnswer("main_http_request", nullptr);
    queueAnswer("main_get_http_status", answer);
    auto response = settle(http::get(environment(), QUrl(QStringLiteral("https://api.example/api/x"))));
    ASSERT_TRUE(pumpUntil([&] { return response->done; }));
    EXPECT_EQ(response->errorText(), error);
  }
}

// An address-book edit and the recent-session sync both PUT to one URL; each gets its own reply
// whichever the server answers first.
TEST_F(HttpServiceTest, TwoRequestsToOneUrlThroughTheCoreEachGetTheirOwnReply) {
  testing::LoopbackHttpServer::Reply held;
  held.silent = true;
  server.setReply(held);
  const QUrl url = server.url("/api/ab/peer/update/G");
  const HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  auto edit = settle(http::put(environment(), url, QStringLiteral(R"({"id":"a","alias":"Lab"})"), headers));
  auto sync = settle(http::put(environment(), url, QStringLiteral(R"({"id":"a","hostname":"pc2"})"), headers));
  ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 2; }, 10s, [this] { time.advance(100ms); }));

  // The later request is answered first.
  ASSERT_TRUE(server.answerHeldWithBody(R"({"id":"a","hostname":"pc2"})", {201, "synced", {}}));
  finishThroughCore(sync);
  EXPECT_FALSE(edit->done) << "the earlier request still waits for its own reply";
  ASSERT_TRUE(server.answerHeldWithBody(R"({"id":"a","alias":"Lab"})", {200, "edited", {}}));
  finishThroughCore(edit);

  ASSERT_TRUE(sync->value) << sync->errorText();
  ASSERT_TRUE(edit->value) << edit->errorText();
  EXPECT_EQ(sync->value->statusCode, 201);
  EXPECT_EQ(sync->value->bodyText(), QStringLiteral("synced"));
  EXPECT_EQ(edit->value->statusCode, 200);
  EXPECT_EQ(edit->value->bodyText(), QStringLiteral("edited"));
  for (const auto& request : server.requests()) EXPECT_EQ(request.target, "/api/ab/peer/update/G");
}

TEST_F(HttpServiceTest, AccountHeadersCarryTheStoredToken) {
  EXPECT_EQ(getHttpHeaders(bridge), (HttpHeaders{{QStringLiteral("Authorization"), QStringLiteral("Bearer ")}}));
  queueAnswer("main_get_local_option", "tok");
  EXPECT_EQ(getHttpHeaders(bridge), (HttpHeaders{{QStringLiteral("Authorization"), QStringLiteral("Bearer tok")}}));
  EXPECT_EQ(journal()[1]["args"]["key"], "access_token");
}

}  // namespace
}  // namespace marovane::ui
