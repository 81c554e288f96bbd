// The choice of transport for a target text, driven with fake connectors that record what they
// were asked to dial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "config/config.h"
#include "socket_client/stream_connect/connect_stream.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::socket_client {
namespace {

using config::Config;

class ConnectStreamTest : public config::testing::ConfigTestHome {
 protected:
  // The connector that was called and the text it was given, as "kind text".
  std::string choice(const std::string& target) {
    std::string called;
    auto fake = [&called](std::string kind) {
      return [&called, kind](std::string text, std::uint64_t timeout_ms) -> asio::awaitable<ConnectResult> {
        called = kind + " " + text + " " + std::to_string(timeout_ms);
        co_return proxy::AnyError::message_only("fake");
      };
    };
    const StreamConnectors connectors{fake("webrtc"), fake("websocket"), fake("tcp")};
    asio::io_context io;
    tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
      auto stream = co_await connect_stream(target, 1234, connectors);
      EXPECT_EQ(stream.error().message(), "fake");
    }());
    return called;
  }
};

TEST_F(ConnectStreamTest, ChoosesTheTransportByTheFormOfTheTarget) {
  struct Case {
    std::string allow_websocket;
    std::string target;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", "webrtc://eyJ9", "webrtc webrtc://eyJ9 1234"},
      {"Y", "webrtc://eyJ9", "webrtc webrtc://eyJ9 1234"},
      {"", "WEBRTC://eyJ9", "tcp WEBRTC://eyJ9 1234"},  // the prefix is case-sensitive
      {"", "ws://rs.example.net:21118/ws/id", "websocket ws://rs.example.net:21118/ws/id 1234"},
      {"", "wss://rs.example.net/ws/id", "websocket wss://rs.example.net/ws/id 1234"},
      {"", "ws://", "websocket ws:// 1234"},
      {"", "wss:", "tcp wss: 1234"},
      {"", "WS://rs.example.net/ws/id", "tcp WS://rs.example.net/ws/id 1234"},
      {"", "192.0.2.1:21116", "tcp 192.0.2.1:21116 1234"},
      {"Y", "192.0.2.1:21116", "websocket ws://192.0.2.1:21118 1234"},
      {"Y", "rs.example.net:21116", "websocket ws://rs.example.net/ws/id 1234"},
      // A target the endpoint cannot turn into a URL goes over TCP as the caller gave it.
      {"Y", "no-port", "tcp no-port 1234"},
      {"Y", "2001:db8::1", "tcp 2001:db8::1 1234"},
  };
  for (const Case& c : cases) {
    Config::set_option("allow-websocket", c.allow_websocket);
    EXPECT_EQ(choice(c.target), c.expected) << c.allow_websocket << " " << c.target;
  }
}

TEST_F(ConnectStreamTest, TheWebRtcSetUpsErrorComesBackUnchanged) {
  asio::io_context io;
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto stream = co_await connect_stream("webrtc://abc", 1000);
    EXPECT_EQ(stream.error().message(), "Failed to decode Base64 SDP");
    EXPECT_EQ(stream.error().get_if<stream::IoError>()->kind(), stream::IoErrorKind::InvalidInput);
  }());
}

}  // namespace
}  // namespace vqx::socket_client
