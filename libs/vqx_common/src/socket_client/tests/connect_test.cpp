#include "socket_client/connect.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <string>

#include "bytes_codec/bytes_codec.h"
#include "config/config.h"
#include "protos/rendezvous_envelope.h"
#include "socket_client/run_with_timeout.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/serve_requests.h"

namespace vqx::socket_client {
namespace {

using Tcp = asio::ip::tcp;

// Answers each NatTestRequest with the source port the server saw.
asio::awaitable<void> answer_nat_tests(Tcp::socket socket) {
  const auto peer = socket.remote_endpoint();
  auto stream = tcp::testing::framed_stream(std::move(socket));
  co_await tcp::testing::serve_requests(stream, [&](const protos::RendezvousEnvelope&) {
    protos::NatTestResponse response;
    response.port = peer.port();
    return std::optional<protos::RendezvousEnvelope>(protos::RendezvousEnvelope(response));
  });
}

asio::awaitable<std::int32_t> nat_test(stream::TransportStream& stream) {
  const protos::RendezvousEnvelope request(protos::NatTestRequest{});
  tcp::testing::ok_or_throw(co_await stream.send(request));
  auto frame = co_await stream.next();
  if (!frame || !*frame) throw std::runtime_error("no answer");
  co_return protos::RendezvousEnvelope::merge_from((*frame)->bytes())->get<protos::NatTestResponse>()->port;
}

class Connect : public config::testing::ConfigTestHome {
 protected:
  void use_proxy(const std::string& proxy) { config::Config::set_socks(config::Socks5Server{proxy, "", ""}); }

  ConnectResult connect(const std::string& target, std::uint64_t timeout_ms = 3000) {
    ConnectResult result = proxy::AnyError::message_only("not run");
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      result = co_await connect_tcp(target, std::nullopt, timeout_ms);
    }());
    return result;
  }

  asio::io_context io_;
};

TEST_F(Connect, DirectlyReachesTheServerFromItsLocalAddress) {
  tcp::testing::LoopbackServer server(io_.get_executor(), answer_nat_tests);
  auto stream = connect("127.0.0.1:" + std::to_string(server.endpoint().port()));
  ASSERT_TRUE(stream.ok()) << stream.error().message();
  const auto local = stream->transport().local_address();
  ASSERT_TRUE(local.has_value());
  std::int32_t seen = 0;
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> { seen = co_await nat_test(*stream); }());
  EXPECT_EQ(seen, local->port());

  auto by_name = connect("localhost:" + std::to_string(server.endpoint().port()));
  EXPECT_TRUE(by_name.ok()) << by_name.error().message();
}

TEST_F(Connect, DirectFailures) {
  Tcp::acceptor closed(io_, Tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const std::string refused = "127.0.0.1:" + std::to_string(closed.local_endpoint().port());
  closed.close();
  EXPECT_EQ(connect(refused).error().message(), "Failed to connect to " + refused);
  EXPECT_EQ(connect("no-colon").error().message(), "invalid socket address");
  EXPECT_EQ(connect("host:70000").error().message(), "invalid port value");
  EXPECT_EQ(connect("host:http").error().message(), "invalid port value");
}

// A scripted HTTP proxy: reads the CONNECT header, then runs `then` on the socket.
struct ScriptedProxy {
  ScriptedProxy(asio::io_context& io, std::function<asio::awaitable<void>(Tcp::socket&)> then)
      : server(io.get_executor(), [this, then](Tcp::socket socket) -> asio::awaitable<void> {
          ++connections;
          asio::streambuf request;
          boost::system::error_code error;
          co_await asio::async_read_until(socket, request, "\r\n\r\n", asio::redirect_error(asio::use_awaitable, error));
          if (!error) co_await then(socket);
        }) {}
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server.endpoint().port()); }

  int connections = 0;
  tcp::testing::LoopbackServer server;
};

TEST_F(Connect, TunnelBytesAfterTheProxysAnswerComeFirst) {
  ScriptedProxy proxy(io_, [](Tcp::socket& socket) -> asio::awaitable<void> {
    // The answer and a framed NatTestResponse in one write, as one packet.
    protos::NatTestResponse response;
    response.port = 4242;
    const auto payload = protos::RendezvousEnvelope(response).write_to_bytes();
    bytes_codec::BytesCodec codec;
    ByteBuffer framed;
    tcp::testing::ok_or_throw(codec.encode(payload, framed));
    std::string bytes = "HTTP/1.1 200 Connection established\r\n\r\n";
    bytes.append(reinterpret_cast<const char*>(framed.bytes().data()), framed.bytes().size());
    co_await asio::async_write(socket, asio::buffer(bytes), asio::use_awaitable);
    std::array<char, 64> sink{};
    boost::system::error_code ignored;
    while (!ignored) co_await socket.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ignored));
  });
  use_proxy(proxy.url());
  auto stream = connect("rs.example.com:21116");
  ASSERT_TRUE(stream.ok()) << stream.error().message();
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto frame = co_await stream->next();
    if (!frame || !*frame) throw std::runtime_error("no tunnel bytes");
    EXPECT_EQ(protos::RendezvousEnvelope::merge_from((*frame)->bytes())->get<protos::NatTestResponse>()->port, 4242);
  }());
}

TEST_F(Connect, ASilentProxyEndsTheConnectAfterTheTimeOut) {
  ScriptedProxy proxy(io_, [](Tcp::socket& socket) -> asio::awaitable<void> {
    std::array<char, 64> sink{};
    boost::system::error_code ignored;
    while (!ignored) co_await socket.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ignored));
  });
  use_proxy(proxy.url());
  const auto started = std::chrono::steady_clock::now();
  const auto result = connect("rs.example.com:21116", 150);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().is_deadline_elapsed());
  EXPECT_EQ(result.error().message(), "deadline has elapsed");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
}

TEST_F(Connect, ProxyFailuresBeforeAnyConnection) {
  ScriptedProxy proxy(io_, [](Tcp::socket&) -> asio::awaitable<void> { co_return; });
  use_proxy(proxy.url());
  const auto no_port = connect("rs.example.com");
  EXPECT_EQ(no_port.error().message(), "Target parse error: Target address is invalid: invalid address format");
  ASSERT_NE(no_port.error().get_if<proxy::ProxyError>(), nullptr);
  EXPECT_EQ(proxy.connections, 0);

  use_proxy("socks5h://127.0.0.1:1080");
  EXPECT_EQ(connect("rs.example.com:21116").error().message(), "The url is error: socks5h");
}

TEST(RunWithTimeout, KeepsAResultThatCameInTime) {
  asio::io_context io;
  tcp::testing::run_to_completion(io, []() -> asio::awaitable<void> {
    auto quick = []() -> asio::awaitable<stream::IoResult<int>> { co_return 7; };
    const auto result = co_await run_with_timeout(1000, [] {}, quick());
    EXPECT_EQ(*result, 7);
  }());
  // A time-out that cannot be counted waits about 30 years.
  EXPECT_GT(timeout_deadline(UINT64_MAX) - std::chrono::steady_clock::now(), std::chrono::hours(24 * 365 * 29));
}

}  // namespace
}  // namespace vqx::socket_client
