// The WebSocket connect against servers on 127.0.0.1: the opening request, the TLS fallbacks
// and what they remember, the failure texts, and the deadline of an attempt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include "config/config.h"
#include "tls/tls_cache.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/websocket_server.h"
#include "websocket/websocket_connect.h"

namespace vqx::websocket {
namespace {

namespace beast = boost::beast;
using config::Config;
using tcp::testing::run_to_completion;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string kFixtures = TLS_FIXTURES;

class WebSocketConnectTest : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    unsetenv("SSL_CERT_FILE");
    unsetenv("SSL_CERT_DIR");
  }
  void TearDown() override {
    unsetenv("SSL_CERT_FILE");
    ConfigTestHome::TearDown();
  }
  // Makes the test root one of the system's roots, so both TLS kinds verify the test server.
  static void trust_test_root() { setenv("SSL_CERT_FILE", (kFixtures + "/test_ca.pem").c_str(), 1); }

  // A WebSocket server with the test root's certificate for "localhost"; counts the connections
  // it accepts and holds each upgraded one until the client goes.
  std::unique_ptr<tcp::testing::LoopbackServer> start_server(testing::WebSocketServerOptions options) {
    options_ = std::move(options);
    return std::make_unique<tcp::testing::LoopbackServer>(
        io_.get_executor(), [this](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
          ++accepted_;
          auto stream = co_await testing::accept_websocket(std::move(socket), options_);
          if (stream) co_await stream->next(std::nullopt);
        });
  }
  std::unique_ptr<tcp::testing::LoopbackServer> start_wss_server(std::optional<unsigned> http_status = std::nullopt) {
    return start_server({testing::server_tls_context(kFixtures + "/server.pem", kFixtures + "/server.key"), http_status});
  }

  // One connect; the error's message, or "" on success.
  std::string connect(const std::string& url, std::uint64_t timeout_ms = 5000) {
    std::string outcome;
    run_to_completion(io_, [&]() -> asio::awaitable<void> {
      auto stream = co_await connect_target_stream(url, std::nullopt, timeout_ms);
      outcome = stream ? "" : stream.error().message();
    }());
    return outcome;
  }

  std::vector<std::string> warnings_and_errors() const { return log_.problems(); }

  asio::io_context io_;
  testing::WebSocketServerOptions options_;
  int accepted_ = 0;
  config::testing::LogCapture log_{{"vqx_common::websocket"}};
};

std::string wss_url(const tcp::testing::LoopbackServer& server) {
  return "wss://localhost:" + std::to_string(server.endpoint().port()) + "/ws/id";
}

TEST_F(WebSocketConnectTest, OpeningRequestCarriesExactlyTheProtocolHeaders) {
  beast::http::request<beast::http::string_body> seen;
  tcp::testing::LoopbackServer server(io_.get_executor(), [&seen](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    beast::flat_buffer buffer;
    boost::system::error_code error;
    co_await beast::http::async_read(socket, buffer, seen, asio::redirect_error(asio::use_awaitable, error));
  });
  const std::string authority = "127.0.0.1:" + std::to_string(server.endpoint().port());
  EXPECT_THAT(connect("ws://user:secret@" + authority + "/ws/relay?key=1"), StartsWith("WebSocket error: "));
  EXPECT_EQ(seen.method(), beast::http::verb::get);
  EXPECT_EQ(seen.target(), "/ws/relay?key=1");
  std::vector<std::string> fields;
  for (const auto& field : seen) fields.push_back(std::string(field.name_string()) + ": " + std::string(field.value()));
  ASSERT_EQ(fields.size(), 5u) << ::testing::PrintToString(fields);
  EXPECT_EQ(fields[0], "Host: " + authority);
  EXPECT_THAT(fields, ::testing::IsSupersetOf({"Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Version: 13"}));
  EXPECT_THAT(seen[beast::http::field::sec_websocket_key].size(), 24u);  // Base64 of 16 bytes
  // The failure is logged with the url, but never with its password.
  EXPECT_THAT(log_.texts(), ElementsAre(StartsWith("WebSocket connection failed with tls_type Plain: ws://" + authority)));
}

TEST_F(WebSocketConnectTest, UntrustedCertificateWithTheInsecureFallbackIsAcceptedOnceAndRemembered) {
  Config::set_option("allow-insecure-tls-fallback", "Y");
  const auto server = start_wss_server();
  const std::string url = wss_url(*server);
  EXPECT_EQ(connect(url), "");
  EXPECT_EQ(accepted_, 2);
  ASSERT_EQ(warnings_and_errors().size(), 1u);
  EXPECT_THAT(warnings_and_errors()[0],
              StartsWith("WebSocket connection with portable TLS failed, try accept invalid certs: " + url + ", "));
  EXPECT_EQ(tls::cached_tls_type(url), tls::TlsType::PortableTls);
  EXPECT_EQ(tls::cached_accept_invalid_cert(url), true);

  // The next connect starts from the remembered choice.
  log_.clear();
  EXPECT_EQ(connect(url), "");
  EXPECT_EQ(accepted_, 3);
  EXPECT_THAT(warnings_and_errors(), IsEmpty());
}

TEST_F(WebSocketConnectTest, UntrustedCertificateWithoutTheFallbackFailsInSystemTls) {
  const auto server = start_wss_server();
  const std::string url = wss_url(*server);
  EXPECT_THAT(connect(url), StartsWith("WebSocket error: "));
  EXPECT_EQ(accepted_, 2);
  const auto lines = warnings_and_errors();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("WebSocket connection with portable TLS failed, try system TLS: " + url + ", "));
  EXPECT_THAT(lines[1], StartsWith("WebSocket connection failed with tls_type SystemTls: " + url + ", "));
  EXPECT_EQ(tls::cached_tls_type(url), std::nullopt);
}

TEST_F(WebSocketConnectTest, RefusedUpgradeTriesEachLibraryOnceAndNeverAcceptsInvalidCertificates) {
  trust_test_root();
  Config::set_option("allow-insecure-tls-fallback", "Y");
  struct Case {
    unsigned status;
    std::string message;
  };
  const Case cases[] = {
      {301, "WebSocket connection failed (HTTP error: 301 Moved Permanently). The server may not support WebSocket."},
      {404, "WebSocket error: HTTP error: 404 Not Found"},
  };
  for (const Case& c : cases) {
    accepted_ = 0;
    log_.clear();
    const auto server = start_wss_server(c.status);
    const std::string url = wss_url(*server);
    EXPECT_EQ(connect(url), c.message);
    EXPECT_EQ(accepted_, 2) << c.status;
    EXPECT_THAT(log_.texts(), ::testing::Not(::testing::Contains(HasSubstr("accept invalid certs")))) << c.status;
    EXPECT_EQ(tls::cached_tls_type(url), std::nullopt);
    EXPECT_EQ(tls::cached_accept_invalid_cert(url), std::nullopt);
  }
}

TEST_F(WebSocketConnectTest, PlainUrlGetsOneAttemptAndRemembersNothing) {
  const auto server = start_server({});
  const std::string url = "ws://127.0.0.1:" + std::to_string(server->endpoint().port()) + "/ws/id";
  EXPECT_EQ(connect(url), "");
  EXPECT_THAT(warnings_and_errors(), IsEmpty());

  const std::string closed = "ws://127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port());
  EXPECT_THAT(connect(closed + "/ws/id"), StartsWith("WebSocket error: "));
  EXPECT_THAT(warnings_and_errors(), ElementsAre(StartsWith("WebSocket connection failed with tls_type Plain: ")));
}

TEST_F(WebSocketConnectTest, RememberedPortableTlsIsNotSwappedForSystemTls) {
  const std::string url = "wss://127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()) + "/ws/id";
  tls::remember_tls_choice(url, tls::TlsType::PortableTls, false);
  EXPECT_THAT(connect(url), StartsWith("WebSocket error: "));
  EXPECT_THAT(warnings_and_errors(), ElementsAre(StartsWith("WebSocket connection failed with tls_type PortableTls: ")));
  EXPECT_EQ(tls::cached_tls_type(url), tls::TlsType::PortableTls);
}

TEST_F(WebSocketConnectTest, AnAttemptPastItsDeadlineEndsTheConnectWithoutFallback) {
  Config::set_option("allow-insecure-tls-fallback", "Y");
  // A server that takes the connection and never says a word.
  std::vector<asio::ip::tcp::socket> held;
  tcp::testing::LoopbackServer silent(io_.get_executor(), [&held](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    held.push_back(std::move(socket));
    co_return;
  });
  for (const std::string scheme : {"ws", "wss"}) {
    const std::string url = scheme + "://127.0.0.1:" + std::to_string(silent.endpoint().port()) + "/ws/id";
    EXPECT_EQ(connect(url, 50), "deadline has elapsed") << scheme;
    EXPECT_EQ(held.size(), scheme == "ws" ? 1u : 2u);
    EXPECT_THAT(warnings_and_errors(), IsEmpty()) << scheme;
    EXPECT_EQ(tls::cached_tls_type(url), scheme == "ws" ? std::optional(tls::TlsType::Plain) : std::nullopt);
  }
}

TEST_F(WebSocketConnectTest, ThroughAProxyTheTargetGetsTheSchemePortAndProxyErrorsPassUnchanged) {
  // An HTTP proxy that shows the CONNECT line it got and refuses it.
  std::vector<std::string> requested;
  tcp::testing::LoopbackServer proxy(io_.get_executor(), [&requested](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    std::string head;
    boost::system::error_code error;
    co_await asio::async_read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n",
                                    asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    requested.push_back(head.substr(0, head.find("\r\n")));
    const std::string refusal = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    co_await asio::async_write(socket, asio::buffer(refusal), asio::redirect_error(asio::use_awaitable, error));
  });
  Config::set_option("allow-insecure-tls-fallback", "Y");
  Config::set_socks(config::Socks5Server{"http://127.0.0.1:" + std::to_string(proxy.endpoint().port()), "", ""});
  EXPECT_EQ(connect("wss://[2001:db8::1]/ws/id"), "The HTTP code is not equal 200: 403");
  EXPECT_EQ(connect("ws://rs.example.net/ws/relay"), "The HTTP code is not equal 200: 403");
  EXPECT_EQ(connect("wss://rs.example.net:8443/ws/id"), "The HTTP code is not equal 200: 403");
  EXPECT_THAT(requested, ElementsAre("CONNECT [2001:db8::1]:443 HTTP/1.1", "CONNECT rs.example.net:80 HTTP/1.1",
                                     "CONNECT rs.example.net:8443 HTTP/1.1"));
  // A failure of the proxy stage is no reason for another TLS choice.
  EXPECT_THAT(warnings_and_errors(), IsEmpty());

  Config::set_socks(config::Socks5Server{"127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()), "", ""});
  EXPECT_THAT(connect("wss://rs.example.net/ws/id"), HasSubstr("refused"));
  EXPECT_THAT(warnings_and_errors(), IsEmpty());
}

}  // namespace
}  // namespace vqx::websocket
