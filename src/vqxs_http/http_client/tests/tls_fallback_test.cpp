#include "vqxs_http/http_client/tls_fallback.h"

#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::vqxs_http {
namespace {

using testing::ScriptedHttpServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using tls::TlsType;

// The scripted servers' certificate is not trusted unless a case trusts the test root.
class TlsFallbackTest : public testing::TlsTestHome {
 protected:
  void SetUp() override {
    TlsTestHome::SetUp();
    distrust_test_root();
  }

  // The POST with the choices the account-server path would remember for `url`.
  vqx::Result<unsigned, HttpError> post(const std::string& url, const std::string& extra_header = "") {
    PostRequest request;
    request.url = url;
    request.body = R"({"id":"1"})";
    request.extra_header = extra_header;
    request.tls_key_url = url;
    request.tls_type = tls::cached_tls_type(url);
    request.accept_invalid = tls::cached_accept_invalid_cert(url);
    vqx::Result<unsigned, HttpError> outcome = HttpError(HttpErrorKind::Request, "not run");
    boost::asio::io_context io;
    vqx::tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
      auto response = co_await post_with_tls_fallback(std::move(request));
      if (response) outcome = response->status();
      else outcome = std::move(response).error();
    }());
    return outcome;
  }

  vqx::config::testing::LogCapture log_{{"libmarovane::common", "libmarovane::vqxs_http::http_client"}};
};

ScriptedHttpServer::Answer answering(unsigned status) {
  return [status](const testing::RecordedRequest&) { return std::optional(ScriptedHttpServer::response(status, "{}")); };
}

TEST_F(TlsFallbackTest, PostAttemptsFollowTheRememberedChoices) {
  struct Case {
    const char* name;
    const char* insecure_option;
    std::optional<std::pair<TlsType, bool>> remembered;
    bool succeeds;
    int connections;  // attempts that reached the server
    std::optional<std::pair<TlsType, bool>> remembered_after;
  };
  // The server's certificate is one the client does not trust.
  const Case cases[] = {
      {"option off: verifying portable, then system, never unverified", "", std::nullopt, false, 2, std::nullopt},
      {"option on: the certificate failure earns an unverified retry", "Y", std::nullopt, true, 2,
       std::pair(TlsType::PortableTls, true)},
      {"remembered choices: one attempt", "Y", std::pair(TlsType::PortableTls, false), false, 1,
       std::pair(TlsType::PortableTls, false)},
  };
  for (const Case& c : cases) {
    tls::clear_tls_caches();
    vqx::config::Config::set_option("allow-insecure-tls-fallback", c.insecure_option);
    ScriptedHttpServer server(answering(200));
    if (c.remembered) tls::remember_tls_choice(server.url("/api/x"), c.remembered->first, c.remembered->second);
    const auto result = post(server.url("/api/x"));
    EXPECT_EQ(result.ok(), c.succeeds) << c.name;
    EXPECT_EQ(server.connections(), c.connections) << c.name;
    const auto type = tls::cached_tls_type(server.url("/api/x"));
    if (c.remembered_after) {
      EXPECT_EQ(type, c.remembered_after->first) << c.name;
      EXPECT_EQ(tls::cached_accept_invalid_cert(server.url("/api/x")), c.remembered_after->second) << c.name;
    } else {
      EXPECT_EQ(type, std::nullopt) << c.name;
    }
  }
}

TEST_F(TlsFallbackTest, ARefusalNeverLeadsToAcceptingInvalidCertificates) {
  vqx::config::Config::set_option("allow-insecure-tls-fallback", "Y");
  const std::string url = "https://127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()) + "/api/x";
  const auto result = post(url);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, HttpErrorKind::Connect);
  const auto problems = log_.problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("try again with the system TLS implementation"));
  EXPECT_EQ(tls::cached_tls_type(url), std::nullopt);
  EXPECT_EQ(tls::cached_accept_invalid_cert(url), std::nullopt);
}

TEST_F(TlsFallbackTest, AnErrorStatusIsAnAnswerNotARetry) {
  trust_test_root();
  ScriptedHttpServer server(answering(500));
  const auto result = post(server.url("/api/x"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, 500u);
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(tls::cached_tls_type(server.url("/api/x")), TlsType::PortableTls);
  EXPECT_THAT(log_.problems(), IsEmpty());
}

TEST_F(TlsFallbackTest, TheExtraHeaderIsSentOnlyAsOneNameAndValue) {
  trust_test_root();
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"X-Token: abc", "abc"}, {"X-Token: a: b", std::nullopt}, {"X-Token:abc", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, sent] : cases) {
    ScriptedHttpServer server(answering(200));
    ASSERT_TRUE(post(server.url("/api/x"), text).ok());
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("X-Token"), sent) << text;
    EXPECT_EQ(request.header("Content-Type"), "application/json") << text;
    EXPECT_EQ(request.body, R"({"id":"1"})");
  }
}

TEST_F(TlsFallbackTest, DownloadClientsAreSettledOrProbed) {
  trust_test_root();
  ScriptedHttpServer trusted(answering(200));
  // Settled: no probe at all.
  connect_with_tls_fallback(trusted.url("/file"), trusted.url("/file"), TlsType::PortableTls, true);
  EXPECT_EQ(trusted.connections(), 0);
  // Probed with HEAD; the kind that answered is remembered.
  connect_with_tls_fallback(trusted.url("/file"), trusted.url("/file"), TlsType::PortableTls, false);
  ASSERT_EQ(trusted.requests().size(), 1u);
  EXPECT_EQ(trusted.requests()[0].method, "HEAD");
  EXPECT_EQ(tls::cached_tls_type(trusted.url("/file")), TlsType::PortableTls);
  EXPECT_EQ(tls::cached_accept_invalid_cert(trusted.url("/file")), false);

  // Neither kind gets through: a client all the same, and the failure in the log.
  distrust_test_root();
  ScriptedHttpServer untrusted(answering(200));
  const BlockingHttpClient client =
      connect_with_tls_fallback(untrusted.url("/file"), untrusted.url("/file"), TlsType::PortableTls, false);
  EXPECT_FALSE(client.settings().accept_invalid_certs);
  EXPECT_EQ(untrusted.connections(), 2);
  const auto problems = log_.problems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_THAT(problems[1], HasSubstr("Failed to connect to server " + untrusted.url("/file") + " with SystemTls, err: "));
}

}  // namespace
}  // namespace marovane::vqxs_http
