#include "socket_client/https_proxy.h"

#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "socket_client/connect.h"
#include "tls/tls_cache.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::socket_client {
namespace {

namespace ssl = boost::asio::ssl;
using Tcp = asio::ip::tcp;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An HTTPS proxy on 127.0.0.1 with the test root's certificate that answers every CONNECT
// with `answer`, or never starts TLS when silent.
class ScriptedHttpsProxy {
 public:
  ScriptedHttpsProxy(asio::io_context& io, std::string answer, bool silent = false)
      : server_(io.get_executor(), [this, answer, silent](Tcp::socket socket) -> asio::awaitable<void> {
          ++connections;
          boost::system::error_code error;
          std::array<char, 64> sink{};
          if (silent) {
            while (!error) co_await socket.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, error));
            co_return;
          }
          ssl::stream<Tcp::socket> stream(std::move(socket), context_);
          co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
          if (error) co_return;
          asio::streambuf request;
          co_await asio::async_read_until(stream, request, "\r\n\r\n", asio::redirect_error(asio::use_awaitable, error));
          if (error) co_return;
          co_await asio::async_write(stream, asio::buffer(answer), asio::redirect_error(asio::use_awaitable, error));
          while (!error) co_await stream.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, error));
        }) {
    context_.use_certificate_chain_file(std::string(TLS_FIXTURES) + "/server.pem");
    context_.use_private_key_file(std::string(TLS_FIXTURES) + "/server.key", ssl::context::pem);
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(server_.endpoint().port()); }

  int connections = 0;

 private:
  ssl::context context_{ssl::context::tls_server};
  tcp::testing::LoopbackServer server_;
};

class HttpsProxyConnect : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    tls::clear_tls_caches();
    // Both TLS kinds trust the test root as a system root.
    ::setenv("SSL_CERT_FILE", (std::string(TLS_FIXTURES) + "/test_ca.pem").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SSL_CERT_FILE");
    tls::clear_tls_caches();
    ConfigTestHome::TearDown();
  }

  ConnectResult connect(const ScriptedHttpsProxy& proxy, std::uint64_t timeout_ms = 3000) {
    config::Config::set_socks(config::Socks5Server{proxy.url(), "", ""});
    ConnectResult result = proxy::AnyError::message_only("not run");
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      result = co_await connect_tcp("rs.example.com:21116", std::nullopt, timeout_ms);
    }());
    return result;
  }
  std::vector<std::string> problems() const { return log_.problems(); }

  asio::io_context io_;
  config::testing::LogCapture log_{{"vqx_common::proxy"}};
};

TEST_F(HttpsProxyConnect, ASuccessIsRememberedForTheProxy) {
  ScriptedHttpsProxy proxy(io_, "HTTP/1.1 200 OK\r\n\r\n");
  const auto result = connect(proxy);
  ASSERT_TRUE(result.ok()) << result.error().message();
  EXPECT_EQ(tls::cached_tls_type(proxy.url()), tls::TlsType::PortableTls);
  EXPECT_EQ(proxy.connections, 1);
  EXPECT_THAT(problems(), IsEmpty());
}

TEST_F(HttpsProxyConnect, ARefusalFallsBackToSystemTlsOnlyAndIsNotRemembered) {
  config::Config::set_option("allow-insecure-tls-fallback", "Y");
  ScriptedHttpsProxy proxy(io_, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
  const auto result = connect(proxy);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "The HTTP code is not equal 200: 407");
  EXPECT_EQ(proxy.connections, 2);  // portable verifying, then system TLS; never unverified
  EXPECT_THAT(problems(), ElementsAre("Falling back to system TLS for HTTPS proxy server."));
  EXPECT_EQ(tls::cached_tls_type(proxy.url()), std::nullopt);
}

TEST_F(HttpsProxyConnect, ARememberedPortableChoiceIsTheOnlyAttempt) {
  ScriptedHttpsProxy proxy(io_, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
  tls::remember_tls_choice(proxy.url(), tls::TlsType::PortableTls, false);
  const auto result = connect(proxy);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(proxy.connections, 1);
  EXPECT_THAT(problems(), ElementsAre("Failed to connect to HTTPS proxy server with system TLS: HttpCode200(407)."));
  EXPECT_EQ(tls::cached_tls_type(proxy.url()), tls::TlsType::PortableTls);
}

TEST_F(HttpsProxyConnect, ARememberedPlainChoiceIsRefused) {
  ScriptedHttpsProxy proxy(io_, "HTTP/1.1 200 OK\r\n\r\n");
  tls::remember_tls_choice(proxy.url(), tls::TlsType::Plain, false);
  EXPECT_EQ(connect(proxy).error().message(), "Unreachable, TlsType::Plain in HTTPS proxy");
}

TEST_F(HttpsProxyConnect, ATimeOutEndsItWithoutFallback) {
  ScriptedHttpsProxy proxy(io_, "", /*silent=*/true);
  const auto result = connect(proxy, 150);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().is_deadline_elapsed());
  EXPECT_EQ(proxy.connections, 1);
  EXPECT_THAT(problems(), IsEmpty());
  EXPECT_EQ(tls::cached_tls_type(proxy.url()), std::nullopt);
}

}  // namespace
}  // namespace vqx::socket_client
