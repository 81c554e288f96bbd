#include "vqxs_http/http_client/http_client.h"

#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "tls/tls_cache.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::vqxs_http {
namespace {

using testing::ScriptedHttpServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string body_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class HttpClientTest : public testing::TlsTestHome {
 protected:
  // A GET (or `method`) with the blocking client; the body read to its end.
  struct Fetched {
    unsigned status = 0;
    std::string body;
    std::optional<std::string> header;
  };
  static vqx::Result<Fetched, HttpError> fetch(const BlockingHttpClient& client, const std::string& url,
                                               const std::string& method = "GET") {
    HttpRequest request;
    request.method = method;
    request.url = url;
    auto response = client.send(std::move(request));
    if (!response) return std::move(response).error();
    auto body = response->read_to_end(1 << 20);
    if (!body) return std::move(body).error();
    return Fetched{response->status(), body_text(*body), response->header("X-Mark")};
  }
};

TEST_F(HttpClientTest, BodiesArriveWhateverTheirFraming) {
  struct Case {
    const char* name;
    std::string raw;
    const char* method;
    std::string body;
  };
  const Case cases[] = {
      {"length", ScriptedHttpServer::response(200, "hello", "X-Mark: one\r\n"), "GET", "hello"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Mark: one\r\n\r\n3\r\nabc\r\n4\r\ndefg\r\n0\r\n\r\n",
       "GET", "abcdefg"},
      {"until close", "HTTP/1.1 200 OK\r\nConnection: close\r\nX-Mark: one\r\n\r\nto the end", "GET", "to the end"},
      {"head", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nX-Mark: one\r\n\r\n", "HEAD", ""},
  };
  for (const Case& c : cases) {
    ScriptedHttpServer server([&](const testing::RecordedRequest&) { return c.raw; });
    const auto fetched = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false), server.url("/file"), c.method);
    ASSERT_TRUE(fetched.ok()) << c.name << ": " << fetched.error().message;
    EXPECT_EQ(fetched->status, 200u) << c.name;
    EXPECT_EQ(fetched->body, c.body) << c.name;
    EXPECT_EQ(fetched->header, "one") << c.name;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, c.method);
    EXPECT_EQ(server.requests()[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedAtMostTenTimes) {
  ScriptedHttpServer hops([](const testing::RecordedRequest& request) -> std::optional<std::string> {
    if (request.target == "/a") return ScriptedHttpServer::response(302, "", "Location: /b\r\n");
    if (request.target == "/b") return ScriptedHttpServer::response(301, "", "Location: c?x=1\r\n");
    return ScriptedHttpServer::response(200, request.target);
  });
  const BlockingHttpClient client = build_blocking_http_client(tls::TlsType::PortableTls, false);
  const auto fetched = fetch(client, hops.url("/a"));
  ASSERT_TRUE(fetched.ok()) << fetched.error().message;
  EXPECT_EQ(fetched->body, "/c?x=1");

  ScriptedHttpServer loop([](const testing::RecordedRequest&) {
    return std::optional(ScriptedHttpServer::response(307, "", "Location: /again\r\n"));
  });
  const auto looped = fetch(client, loop.url("/again"));
  ASSERT_FALSE(looped.ok());
  EXPECT_EQ(looped.error().kind, HttpErrorKind::Redirect);
  EXPECT_THAT(looped.error().message, HasSubstr("too many redirects"));
  EXPECT_FALSE(looped.error().is_send_failure());
  EXPECT_EQ(loop.connections(), 11);
}

TEST_F(HttpClientTest, AnHttpsRequestIsNeverRedirectedToPlainHttp) {
  ScriptedHttpServer plain([](const testing::RecordedRequest&) { return ScriptedHttpServer::response(200, "in the clear"); },
                           {.tls = false});
  ScriptedHttpServer secure([&](const testing::RecordedRequest&) {
    return std::optional(ScriptedHttpServer::response(302, "", "Location: " + plain.url("/file") + "\r\n"));
  });
  const BlockingHttpClient client = build_blocking_http_client(tls::TlsType::PortableTls, false);
  for (const char* method : {"GET", "HEAD"}) {
    const auto fetched = fetch(client, secure.url("/file"), method);
    ASSERT_FALSE(fetched.ok()) << method;
    EXPECT_EQ(fetched.error().kind, HttpErrorKind::Redirect) << method;
    EXPECT_EQ(fetched.error().message, "error following redirect for url (" + secure.url("/file") +
                                           "): an https request is not redirected to http")
        << method;
  }
  EXPECT_EQ(plain.connections(), 0);
  // The other way round is an upgrade, and is followed.
  ScriptedHttpServer final_place([](const testing::RecordedRequest&) { return ScriptedHttpServer::response(200, "here"); });
  ScriptedHttpServer upgrade([&](const testing::RecordedRequest&) {
    return std::optional(ScriptedHttpServer::response(301, "", "Location: " + final_place.url("/y") + "\r\n"));
  }, {.tls = false});
  const auto upgraded = fetch(client, upgrade.url("/"));
  ASSERT_TRUE(upgraded.ok()) << upgraded.error().message;
  EXPECT_EQ(upgraded->body, "here");
}

TEST_F(HttpClientTest, FailuresAreToldApartForTheFallbacks) {
  // A certificate the client does not trust.
  distrust_test_root();
  ScriptedHttpServer server([](const testing::RecordedRequest&) { return ScriptedHttpServer::response(200, "x"); });
  const auto untrusted = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false), server.url("/"));
  ASSERT_FALSE(untrusted.ok());
  EXPECT_EQ(untrusted.error().kind, HttpErrorKind::Tls);
  EXPECT_TRUE(untrusted.error().certificate_rejected);
  EXPECT_THAT(untrusted.error().message, StartsWith("error sending request for url (" + server.url("/") + "): "));
  // Checks off for the TLS kinds only.
  EXPECT_TRUE(fetch(build_blocking_http_client(tls::TlsType::SystemTls, true), server.url("/")).ok());

  // Nobody listening: a connect failure, no certificate involved.
  const auto refused = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false),
                             "https://127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()) + "/");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, HttpErrorKind::Connect);
  EXPECT_FALSE(refused.error().certificate_rejected);

  const auto bad = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false), "ftp://example.com/x");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, HttpErrorKind::Builder);
}

TEST_F(HttpClientTest, ASilentServerEndsInATimeOutThatClosesTheConnection) {
  ScriptedHttpServer silent([](const testing::RecordedRequest&) { return std::nullopt; }, {.tls = false, .silent = true});
  HttpClientSettings settings = build_blocking_http_client(tls::TlsType::PortableTls, false).settings();
  settings.wait_timeout = std::chrono::milliseconds(200);
  const auto waited = fetch(BlockingHttpClient(settings), silent.url("/"));
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.error().kind, HttpErrorKind::Timeout);
  EXPECT_THAT(waited.error().message, HasSubstr("operation timed out"));

  // The whole-request limit of the asynchronous client.
  boost::asio::io_context io;
  vqx::tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    const HttpClient client = build_http_client(tls::TlsType::PortableTls, false);
    HttpRequest request;
    request.url = silent.url("/");
    request.timeout = std::chrono::milliseconds(200);
    auto response = co_await client.send(std::move(request));
    EXPECT_FALSE(response.ok());
    if (!response) {
      EXPECT_EQ(response.error().kind, HttpErrorKind::Timeout);
    }
  }());
}

TEST_F(HttpClientTest, TheEnvironmentsProxiesAreNeverRead) {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
    ::setenv(name, "http://127.0.0.1:1", 1);
  }
  ScriptedHttpServer server([](const testing::RecordedRequest&) { return ScriptedHttpServer::response(200, "direct"); });
  const auto fetched = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false), server.url("/"));
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) ::unsetenv(name);
  ASSERT_TRUE(fetched.ok()) << fetched.error().message;
  EXPECT_EQ(fetched->body, "direct");
}

TEST_F(HttpClientTest, PlainRequestsGoWholeToAnHttpProxyWithItsCredentials) {
  ScriptedHttpServer proxy([](const testing::RecordedRequest&) { return ScriptedHttpServer::response(200, "proxied"); },
                           {.tls = false});
  vqx::config::Config::set_socks(vqx::config::Socks5Server{proxy.url(""), "alice", "s3cret"});
  const auto fetched =
      fetch(build_blocking_http_client(tls::TlsType::Plain, false), "http://updates.example.net:8080/latest?x=1");
  ASSERT_TRUE(fetched.ok()) << fetched.error().message;
  EXPECT_EQ(fetched->body, "proxied");
  const auto request = proxy.requests().at(0);
  EXPECT_EQ(request.target, "http://updates.example.net:8080/latest?x=1");
  EXPECT_EQ(request.header("Host"), "updates.example.net:8080");
  EXPECT_EQ(request.header("Proxy-Authorization"), "Basic YWxpY2U6czNjcmV0");
}

TEST_F(HttpClientTest, AProxyThatCannotBeSetUpLeavesTheDefaultClient) {
  vqx::config::Config::set_socks(vqx::config::Socks5Server{"http://[bad", "", ""});
  const BlockingHttpClient client = build_blocking_http_client(tls::TlsType::SystemTls, false);
  EXPECT_FALSE(client.settings().proxy.has_value());
  EXPECT_EQ(client.settings().tls_type, tls::TlsType::PortableTls);
}

// The tunnels of the proxy stage, against real proxies on 127.0.0.1.
class HttpClientThroughProxies : public HttpClientTest {
 protected:
  void start(std::vector<std::string> argv, unsigned short port) {
    proxies_.push_back(std::make_unique<vqx::testing::ChildProcess>(std::move(argv)));
    ASSERT_TRUE(vqx::testing::wait_until_accepting(port));
  }
  std::vector<std::unique_ptr<vqx::testing::ChildProcess>> proxies_;
};

TEST_F(HttpClientThroughProxies, HttpsRequestsTunnelThroughConnectAndSocks5) {
  ScriptedHttpServer server([](const testing::RecordedRequest& request) {
    return std::optional(ScriptedHttpServer::response(200, "tunnelled " + request.target));
  });
  const unsigned short connect_port = vqx::testing::free_loopback_port();
  const std::string config_path = home() / "tinyproxy.conf";
  vqx::config::testing::write_file(config_path, "Port " + std::to_string(connect_port) +
                                                    "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Critical\n");
  start({"/usr/bin/tinyproxy", "-d", "-c", config_path}, connect_port);
  const unsigned short socks_port = vqx::testing::free_loopback_port();
  start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(socks_port)}, socks_port);

  for (const std::string& proxy : {"http://127.0.0.1:" + std::to_string(connect_port),
                                  "socks5://127.0.0.1:" + std::to_string(socks_port)}) {
    vqx::config::Config::set_socks(vqx::config::Socks5Server{proxy, "", ""});
    const auto fetched = fetch(build_blocking_http_client(tls::TlsType::PortableTls, false), server.url("/via"));
    ASSERT_TRUE(fetched.ok()) << proxy << ": " << fetched.error().message;
    EXPECT_EQ(fetched->body, "tunnelled /via") << proxy;
  }
}

TEST(HttpStatusText, NamesTheStandardReason) {
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
}

}  // namespace
}  // namespace marovane::vqxs_http
