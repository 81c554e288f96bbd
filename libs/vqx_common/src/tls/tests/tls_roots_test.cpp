#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl.hpp>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "tls/tls_byte_stream.h"
#include "tls/tls_context.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::tls {
namespace {

namespace ssl = boost::asio::ssl;

// A TLS server on 127.0.0.1 with a certificate for localhost and 127.0.0.1 from the test root.
class TlsRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    // No system roots at all: only the built-in list can vouch for the server.
    ::setenv("SSL_CERT_FILE", "/nonexistent/roots.pem", 1);
    ::setenv("SSL_CERT_DIR", "/nonexistent", 1);
    server_context_.use_certificate_chain_file(std::string(TLS_FIXTURES) + "/server.pem");
    server_context_.use_private_key_file(std::string(TLS_FIXTURES) + "/server.key", ssl::context::pem);
  }
  void TearDown() override {
    ::unsetenv("SSL_CERT_FILE");
    ::unsetenv("SSL_CERT_DIR");
  }

  // Whether a client handshake with `context` and `server_name` succeeds; whether the
  // certificate was what failed.
  std::pair<bool, bool> handshake(std::shared_ptr<ssl::context> context, const std::string& server_name) {
    asio::io_context io;
    std::pair<bool, bool> outcome{false, false};
    tcp::testing::LoopbackServer server(io.get_executor(), [this](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
      ssl::stream<asio::ip::tcp::socket> stream(std::move(socket), server_context_);
      boost::system::error_code ignored;
      co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ignored));
    });
    tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
      asio::ip::tcp::socket socket(io);
      co_await socket.async_connect(server.endpoint(), asio::use_awaitable);
      TlsByteStream stream(std::move(socket), std::move(context));
      const auto done = co_await stream.handshake(server_name);
      outcome = {done.ok(), !done.ok() && done.error().certificate_rejected};
    }());
    return outcome;
  }

  ssl::context server_context_{ssl::context::tls_server};
};

TEST_F(TlsRoots, AChainToABuiltInRootVerifiesWithoutSystemRoots) {
  EXPECT_EQ(handshake(*portable_tls_client_config(false), "localhost"), std::make_pair(true, false));
  EXPECT_EQ(handshake(*portable_tls_client_config(false), "127.0.0.1"), std::make_pair(true, false));
  // The name is checked against the certificate.
  EXPECT_EQ(handshake(*portable_tls_client_config(false), "other.example"), std::make_pair(false, true));
  // The system set-up has nothing built in.
  EXPECT_EQ(handshake(*system_tls_client_config(false), "localhost"), std::make_pair(false, true));
  EXPECT_EQ(handshake(*system_tls_client_config(true), "other.example"), std::make_pair(true, false));
  EXPECT_EQ(handshake(*portable_tls_client_config(true), "other.example"), std::make_pair(true, false));
}

TEST_F(TlsRoots, SystemRootsComeFromWhereOpenSslLooks) {
  ::setenv("SSL_CERT_FILE", (std::string(TLS_FIXTURES) + "/test_ca.pem").c_str(), 1);
  EXPECT_EQ(handshake(*system_tls_client_config(false), "localhost"), std::make_pair(true, false));
}

TEST(TlsServerName, DnsNamesAndAddressesOnly) {
  for (const char* name : {"localhost", "proxy.example.com", "127.0.0.1", "2001:db8::1", "a-b.c_d.example."}) {
    EXPECT_TRUE(is_valid_server_name(name)) << name;
  }
  for (const char* name : {"", "bad name", "-a.example", "a..b", "[::1]", "h\xc3\xa9.example"}) {
    EXPECT_FALSE(is_valid_server_name(name)) << name;
  }
  EXPECT_GE(builtin_root_certificates_pem().size(), 100000u);
}

}  // namespace
}  // namespace vqx::tls
