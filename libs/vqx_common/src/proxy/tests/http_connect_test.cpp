#include "proxy/http_connect.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy/target_address.h"
#include "tcp/socket_byte_stream.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::proxy {
namespace {

using tcp::testing::value_or_throw;

TEST(TargetAddress, ConvertsTargetTexts) {
  struct Case {
    std::string text;
    std::string host;  // after format_host_port; "" when the conversion fails
    std::uint16_t port;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"10.0.0.5:21116", "10.0.0.5", 21116, ""},
      {"[2001:db8::5]:21116", "[2001:db8::5]", 21116, ""},
      {"Rs.Example.com:+21116", "Rs.Example.com", 21116, ""},
      {":80", "", 80, ""},
      {"host", "", 0, "Target address is invalid: invalid address format"},
      {"host:", "", 0, "Target address is invalid: invalid address format"},
      {"host:65536", "", 0, "Target address is invalid: invalid address format"},
      {std::string(256, 'a') + ":1", "", 0, "Target address is invalid: overlong domain"},
  };
  for (const auto& c : cases) {
    const auto target = parse_target_address(c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(target.ok()) << c.text;
      EXPECT_EQ(target.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(target.ok()) << c.text;
    EXPECT_EQ(format_host_port(*target), std::make_pair(c.host, c.port)) << c.text;
  }
  EXPECT_TRUE(std::holds_alternative<asio::ip::tcp::endpoint>(parse_target_address("10.0.0.5:1")->value));
  EXPECT_TRUE(std::holds_alternative<TargetAddress::Domain>(parse_target_address("10.0.0.256:1")->value));
}

TEST(WriteHttpConnect, WritesExactlyTheRequestLines) {
  EXPECT_EQ(write_http_connect(std::nullopt, "10.0.0.5", 21116),
            "CONNECT 10.0.0.5:21116 HTTP/1.1\r\nHost: 10.0.0.5:21116\r\n\r\n");
  EXPECT_EQ(write_http_connect(std::nullopt, "[2001:db8::5]", 21116),
            "CONNECT [2001:db8::5]:21116 HTTP/1.1\r\nHost: [2001:db8::5]:21116\r\n\r\n");
  // "user:pa:ss" in Base64; the colon of the password goes as it is.
  EXPECT_EQ(write_http_connect(ProxyAuth{"user", "pa:ss"}, "rs.example", 443),
            "CONNECT rs.example:443 HTTP/1.1\r\nHost: rs.example:443\r\n"
            "Proxy-Authorization: Basic dXNlcjpwYTpzcw==\r\n\r\n");
}

// A scripted HTTP proxy: reads the request header, answers `answer`, then closes its side
// unless `stay_open`.
asio::awaitable<std::string> play_proxy(asio::ip::tcp::socket& socket, std::string answer, bool stay_open) {
  asio::streambuf request;
  boost::system::error_code error;
  const std::size_t length = co_await asio::async_read_until(socket, request, "\r\n\r\n",
                                                             asio::redirect_error(asio::use_awaitable, error));
  std::string text(asio::buffers_begin(request.data()), asio::buffers_begin(request.data()) + static_cast<std::ptrdiff_t>(length));
  co_await asio::async_write(socket, asio::buffer(answer), asio::redirect_error(asio::use_awaitable, error));
  if (!stay_open) socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
  co_return text;
}

struct Exchange {
  std::string request;
  Result<std::unique_ptr<BufferedStream>, ProxyError> result = ProxyError(ProxyError::EndOfFile{});
};

// The io_context must outlive the exchange's stream.
Exchange run_exchange(asio::io_context& io, const std::string& answer, std::optional<ProxyAuth> auth = std::nullopt,
                      bool stay_open = true) {
  Exchange exchange;
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await tcp::testing::loopback_socket_pair());
    asio::co_spawn(
        io,
        [&, server = std::move(pair.server)]() mutable -> asio::awaitable<void> {
          exchange.request = co_await play_proxy(server, answer, stay_open);
          // Keeps the connection open until the client is done with it.
          std::array<char, 1> byte{};
          boost::system::error_code ignored;
          co_await server.async_read_some(asio::buffer(byte), asio::redirect_error(asio::use_awaitable, ignored));
        },
        asio::detached);
    const TargetAddress target = *parse_target_address("10.0.0.5:21116");
    exchange.result = co_await http_connect(std::make_unique<tcp::SocketByteStream>(std::move(pair.client)), auth, target);
  }());
  return exchange;
}

std::string header_of_length(std::size_t length, const std::string& status = "HTTP/1.1 200 OK\r\n") {
  std::string header = status;
  const std::size_t filler = length - header.size() - std::string("X: \r\n\r\n").size();
  return header + "X: " + std::string(filler, 'a') + "\r\n\r\n";
}

TEST(HttpConnect, AnswersOfTheProxy) {
  struct Case {
    std::string name;
    std::string answer;
    std::string error;  // "" for success
  };
  std::string seventeen = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 17; ++i) seventeen += "H" + std::to_string(i) + ": v\r\n";
  std::string sixteen = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 16; ++i) sixteen += "H" + std::to_string(i) + ": v\r\n";
  const std::vector<Case> cases = {
      {"plain 200", "HTTP/1.1 200 Connection established\r\n\r\n", ""},
      {"HTTP/1.0 and fields", "HTTP/1.0 200 OK\r\nProxy-Agent: x\r\n\r\n", ""},
      {"4096-byte header", header_of_length(4096), ""},
      {"4097-byte header", header_of_length(4097), "The maximum response header length is exceeded: 4097"},
      {"16 fields", sixteen + "\r\n", ""},
      {"17 fields", seventeen + "\r\n", "HTTP parse error: too many headers"},
      {"407", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", "The HTTP code is not equal 200: 407"},
      {"bad version", "HTTP/2.0 200 OK\r\n\r\n", "HTTP parse error: invalid HTTP version"},
      {"bad status", "HTTP/1.1 2x0 OK\r\n\r\n", "HTTP parse error: invalid response status"},
      {"bad field name", "HTTP/1.1 200 OK\r\nBad Name: v\r\n\r\n", "HTTP parse error: invalid header name"},
      {"closed early", "HTTP/1.1 200 OK\r\n", "The end of file is reached"},
      {"LF only until closed", "HTTP/1.1 200 OK\n\n", "The end of file is reached"},
      {"not UTF-8", "HTTP/1.1 200 \xff\r\n\r\n", "IO Error: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    const Exchange exchange = run_exchange(io, c.answer, std::nullopt, /*stay_open=*/false);
    EXPECT_EQ(exchange.request, "CONNECT 10.0.0.5:21116 HTTP/1.1\r\nHost: 10.0.0.5:21116\r\n\r\n");
    if (c.error.empty()) {
      EXPECT_TRUE(exchange.result.ok()) << exchange.result.error().message();
    } else {
      ASSERT_FALSE(exchange.result.ok());
      EXPECT_EQ(exchange.result.error().message(), c.error);
    }
  }
}

TEST(HttpConnect, BytesAfterTheAnswerAreTheTunnelsFirst) {
  asio::io_context io;
  const Exchange exchange = run_exchange(io, "HTTP/1.1 200 OK\r\n\r\nearly tunnel bytes", ProxyAuth{"u", "p"});
  ASSERT_TRUE(exchange.result.ok());
  EXPECT_NE(exchange.request.find("Proxy-Authorization: Basic dTpw\r\n"), std::string::npos);
  std::array<std::uint8_t, 64> first{};
  const auto count = exchange.result.value()->read_available(first);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(std::string(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(*count)), "early tunnel bytes");
}

}  // namespace
}  // namespace vqx::proxy
