// Account-server POSTs with their fallback: a scripted account server answers directly, an
// in-process rendezvous server (the real key exchange) carries what falls back.
#include "common/account_server/api_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/account_server/shared_options.h"
#include "common/account_server/tests/rendezvous_peer.h"
#include "config/config.h"
#include "config/log_throttle.h"
#include "config/settings_map.h"
#include "platform/testing/manual_clock.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::common {
namespace {

using testing::RendezvousPeer;
using vqxs_http::testing::RecordedRequest;
using vqxs_http::testing::ScriptedHttpServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ApiRequestTest : public vqxs_http::testing::TlsTestHome {
 protected:
  void SetUp() override {
    TlsTestHome::SetUp();
    reset_shared_options_for_tests();
    reset_account_request_throttles_for_tests();
  }
  void TearDown() override {
    vqx::config::set_monotonic_clock(nullptr);
    reset_shared_options_for_tests();
    TlsTestHome::TearDown();
  }

  // The result text: the body, or "error: " and the message.
  std::string post(asio::io_context& io, const std::string& url, const std::string& header = "") {
    std::string outcome = "not run";
    vqx::tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
      std::string request_url = url;
      std::string body = R"({"id":"1"})";
      auto result = co_await http_request_with_tcp_fallback(std::move(request_url), std::move(body), header);
      outcome = result ? *result : "error: " + result.error().message;
    }());
    return outcome;
  }

  vqx::config::testing::LogCapture log_{{"libmarovane::common"}};
};

ScriptedHttpServer::Answer answering(unsigned status, std::string body) {
  return [status, body](const RecordedRequest&) { return std::optional(ScriptedHttpServer::response(status, body)); };
}

TEST_F(ApiRequestTest, TheDirectAnswerOrTheFallbackThroughTheRendezvousServer) {
  struct Case {
    std::string name;
    ScriptedHttpServer::Answer direct;
    std::optional<vqx::protos::RendezvousEnvelope> forwarded;
    std::map<std::string, std::string> options;  // options and built-in switches ("builtin:" keys)
    std::string api_host = "127.0.0.1";          // of the option "api-server"; requests go to 127.0.0.1
    std::string expected;
    std::size_t direct_requests;
    std::size_t proxied_requests;
    std::vector<std::string> warnings;  // each a part of the warning in its place
  };
  const auto forwarded = testing::http_answer(200, R"({"accepted":true})");
  const auto closing = [](const RecordedRequest&) { return std::optional<std::string>(); };
  const std::vector<Case> cases = {
      {"5xx falls back", answering(503, "busy"), forwarded, {}, "127.0.0.1", R"({"accepted":true})", 1, 1,
       {"failed or 5xx (result: Ok(503)), trying TCP proxy fallback"}},
      {"4xx is an answer", answering(404, "missing"), forwarded, {}, "127.0.0.1", "missing", 1, 0, {}},
      {"no fallback over WebSocket", answering(503, "busy"), forwarded, {{"allow-websocket", "Y"}}, "127.0.0.1",
       "busy", 1, 0, {}},
      {"no fallback for another host", answering(503, "busy"), forwarded, {}, "localhost", "busy", 1, 0, {}},
      {"the fallback fails too: the 5xx body", answering(503, "busy"), testing::http_answer(0, "", "boom"), {},
       "127.0.0.1", "busy", 1, 1, {"Ok(503)", "TCP proxy fallback also failed: TCP proxy error: boom"}},
      {"no answer, no fallback answer: the direct error", closing, std::nullopt, {}, "127.0.0.1", "error: ", 1, 1,
       {"(result: Err(\"", "TCP proxy fallback also failed: TCP proxy connection closed without response"}},
      {"rendezvous path only", answering(200, "direct"), forwarded, {{"builtin:use-raw-tcp-for-api", "Y"}},
       "127.0.0.1", R"({"accepted":true})", 0, 1, {}},
      {"rendezvous path only, but not over WebSocket", answering(200, "direct"), forwarded,
       {{"builtin:use-raw-tcp-for-api", "Y"}, {"allow-websocket", "Y"}}, "127.0.0.1", "direct", 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_shared_options_for_tests();
    vqx::config::clear_settings_maps_for_tests();
    vqx::config::Config::set_option("allow-websocket", "");
    log_.clear();
    ScriptedHttpServer account(c.direct, {.tls = false});
    asio::io_context io;
    RendezvousPeer rendezvous(io, {}, c.forwarded);
    if (!c.forwarded) rendezvous.hang_up_after_request();
    rendezvous.configure();
    vqx::config::Config::set_option("api-server", "http://" + c.api_host + ":" + std::to_string(account.port()));
    for (const auto& [key, value] : c.options) {
      if (key.starts_with("builtin:")) {
        vqx::config::builtin_settings().set(key.substr(8), value);
      } else {
        vqx::config::Config::set_option(key, value);
      }
    }
    const std::string url = account.url("/api/x");
    const std::string result = post(io, url);
    if (c.expected == "error: ") {
      EXPECT_THAT(result, ::testing::StartsWith("error: "));
    } else {
      EXPECT_EQ(result, c.expected);
    }
    EXPECT_EQ(account.requests().size(), c.direct_requests);
    EXPECT_EQ(rendezvous.requests().size(), c.proxied_requests);
    const auto warnings = log_.problems();
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_THAT(warnings[i], HasSubstr(c.warnings[i]));
    if (!warnings.empty()) {
      EXPECT_EQ(warnings[0].rfind("HTTP POST to " + url + " failed or 5xx (result: ", 0), 0u) << warnings[0];
    }
  }
}

TEST_F(ApiRequestTest, TheForwardedRequestCarriesTheCallersHeaderAfterTheContentType) {
  ScriptedHttpServer account(answering(500, "down"), {.tls = false});
  asio::io_context io;
  RendezvousPeer rendezvous(io, testing::signed_offer(1), testing::http_answer(200, "ok"));
  rendezvous.configure();
  vqx::config::Config::set_option("api-server", account.url(""));
  EXPECT_EQ(post(io, account.url("/api/x?a=b"), "Authorization: Bearer t"), "ok");
  ASSERT_EQ(rendezvous.requests().size(), 1u);
  const auto& forwarded = rendezvous.requests()[0];
  EXPECT_EQ(forwarded.path, "/api/x?a=b");
  ASSERT_EQ(forwarded.headers.size(), 2u);
  EXPECT_EQ(forwarded.headers[0].name, "Content-Type");
  EXPECT_EQ(forwarded.headers[1].name, "Authorization");
  EXPECT_EQ(std::string(forwarded.body.begin(), forwarded.body.end()), R"({"id":"1"})");
  // The direct request had the same header.
  EXPECT_EQ(account.requests()[0].header("Authorization"), "Bearer t");
}

TEST_F(ApiRequestTest, HeartbeatWarningsPassOnceInTenMinutesWithTheirCount) {
  platform::testing::ManualClock clock;
  vqx::config::set_monotonic_clock(&clock);
  ScriptedHttpServer account(answering(503, "busy"), {.tls = false});
  asio::io_context io;
  RendezvousPeer rendezvous(io, {}, testing::http_answer(0, "", "boom"));
  rendezvous.configure();
  vqx::config::Config::set_option("api-server", account.url(""));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post(io, account.url("/api/heartbeat")), "busy");
  EXPECT_EQ(log_.problems().size(), 2u);
  clock.advance(std::chrono::seconds(599));
  EXPECT_EQ(post(io, account.url("/api/heartbeat")), "busy");
  EXPECT_EQ(log_.problems().size(), 2u);
  clock.advance(std::chrono::seconds(1));
  log_.clear();
  EXPECT_EQ(post(io, account.url("/api/heartbeat")), "busy");
  EXPECT_THAT(log_.problems(), ElementsAre(::testing::EndsWith("trying TCP proxy fallback (x4)"),
                                           "TCP proxy fallback also failed: TCP proxy error: boom (x4)"));
  // Other paths are never throttled.
  log_.clear();
  EXPECT_EQ(post(io, account.url("/api/heartbeat/x")), "busy");
  EXPECT_EQ(log_.problems().size(), 2u);
}

TEST_F(ApiRequestTest, ForwardedHeaders) {
  struct Case {
    std::string line;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"", {{"Content-Type", "application/json"}}},
      {"no separator", {{"Content-Type", "application/json"}}},
      {"Authorization: Bearer a: b", {{"Content-Type", "application/json"}, {"Authorization", "Bearer a: b"}}},
      {"CONTENT-TYPE: text/plain", {{"CONTENT-TYPE", "text/plain"}}},
      {"Content-Type2: x", {{"Content-Type", "application/json"}, {"Content-Type2", "x"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& header : build_proxy_headers(c.line)) got.emplace_back(header.name, header.value);
    EXPECT_EQ(got, c.expected) << c.line;
  }
}

}  // namespace
}  // namespace marovane::common
