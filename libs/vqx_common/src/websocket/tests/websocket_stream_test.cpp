// The WebSocket transport against a scripted server on 127.0.0.1: one frame per binary message,
// the receive rules for text, control and close messages, the message cap, and sealing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "stream/session_keys.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/websocket_server.h"
#include "websocket/beast_connection.h"
#include "websocket/websocket_connect.h"

namespace vqx::websocket {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Server = BeastConnection;
using tcp::testing::run_to_completion;
using tcp::testing::value_or_throw;

stream::SecretKey test_key() {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(0x5C);
  return stream::SecretKey(bytes);
}
const stream::KeyExchangeTranscript kTranscript{Bytes(32, 1), Bytes(32, 2), 1, 1};

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes frame_bytes(const stream::Frame& frame) { return Bytes(frame.bytes().begin(), frame.bytes().end()); }

// A step of the scripted server; a failed one ends its script.
void ok_or_throw(const Result<void, LibraryError>& step) {
  if (!step.ok()) throw std::runtime_error(step.error().text);
}

asio::awaitable<void> send_binary(Server& server, const Bytes& bytes) { ok_or_throw(co_await server.write_binary(bytes)); }

asio::awaitable<void> send_text(Server& server, std::string_view text) { ok_or_throw(co_await server.write_text(text)); }

asio::awaitable<void> send_control(Server& server, Server::Control control) {
  ok_or_throw(co_await server.write_control(control));
}

// The next message the client sent.
asio::awaitable<Bytes> receive(Server& server) {
  auto message = co_await server.read();
  if (!message.ok() || !message->has_value()) throw std::runtime_error("no message from the client");
  const auto bytes = (*message)->bytes.bytes();
  co_return Bytes(bytes.begin(), bytes.end());
}

class WebSocketStreamTest : public config::testing::ConfigTestHome {
 protected:
  // Runs `client` against a server that accepts one WebSocket and then plays `script`; the server
  // then reads until the client goes, or drops the connection when its script failed.
  void run(std::function<asio::awaitable<void>(Server&)> script,
           std::function<asio::awaitable<void>(WebSocketStream&)> client) {
    asio::io_context io;
    tcp::testing::LoopbackServer server(
        io.get_executor(), [&script](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
          auto peer = co_await websocket::testing::accept_connection(std::move(socket), {});
          if (!peer) co_return;
          try {
            co_await script(*peer);
          } catch (const std::exception&) {
            co_return;
          }
          co_await peer->read();
        });
    const std::string url = "ws://127.0.0.1:" + std::to_string(server.endpoint().port()) + "/ws/id";
    run_to_completion(io, [&]() -> asio::awaitable<void> {
      auto stream = co_await connect_target_stream(url, std::nullopt, 5000);
      if (!stream) throw std::runtime_error(stream.error().message());
      co_await client(**stream);
    }());
  }
};

TEST_F(WebSocketStreamTest, OneFramePerBinaryMessageAndTextBeforeKeying) {
  run(
      [](Server& server) -> asio::awaitable<void> {
        co_await send_binary(server, bytes_of("first"));
        co_await send_text(server, "plain text");
        co_await send_binary(server, Bytes());
        const Bytes echo = co_await receive(server);  // echo one message back
        co_await send_binary(server, echo);
      },
      [](WebSocketStream& stream) -> asio::awaitable<void> {
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("first"));
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("plain text"));
        EXPECT_TRUE(value_or_throw(co_await stream.next(std::nullopt))->empty());
        tcp::testing::ok_or_throw(co_await stream.send(bytes_of("echo")));
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("echo"));
      });
}

TEST_F(WebSocketStreamTest, PingsAndPongsNeverSurfaceAndCloseEndsTheStream) {
  run(
      [](Server& server) -> asio::awaitable<void> {
        co_await send_control(server, Server::Control::Ping);
        co_await send_control(server, Server::Control::Pong);
        co_await send_binary(server, bytes_of("after control"));
        co_await send_control(server, Server::Control::Close);
      },
      [](WebSocketStream& stream) -> asio::awaitable<void> {
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("after control"));
        EXPECT_FALSE(value_or_throw(co_await stream.next(std::nullopt)).has_value());
      });
}

TEST_F(WebSocketStreamTest, KeyedTextIsRefusedAndSealedMessagesOpen) {
  run(
      [](Server& server) -> asio::awaitable<void> {
        auto peer = value_or_throw(stream::derive_session_keys(test_key(), false, kTranscript));
        const Bytes hello = co_await receive(server);  // the client's sealed hello
        auto record = ByteBuffer::copy_of(hello);
        tcp::testing::ok_or_throw(peer.decrypt_record(record));
        co_await send_text(server, "not sealed");
        const auto sealed = peer.encrypt_record(record.bytes());
        co_await send_binary(server, Bytes(sealed.bytes().begin(), sealed.bytes().end()));
      },
      [](WebSocketStream& stream) -> asio::awaitable<void> {
        tcp::testing::ok_or_throw(stream.set_key(test_key(), true, kTranscript));
        tcp::testing::ok_or_throw(co_await stream.send(bytes_of("hello")));
        const auto refused = co_await stream.next(std::nullopt);
        if (refused.ok()) throw std::runtime_error("the receive should fail");
        EXPECT_EQ(refused.error().kind(), stream::IoErrorKind::InvalidData);
        EXPECT_EQ(refused.error().message(), "WebSocket text frame received after encryption was enabled");
        // The stream stays usable: the sealed echo opens.
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("hello"));
      });
}

TEST_F(WebSocketStreamTest, AnOversizedMessageFailsBeforeItIsBuffered) {
  run(
      [](Server& server) -> asio::awaitable<void> {
        // Only the header of a binary frame one byte over the cap: the client must refuse it
        // from the announced length, not after buffering it.
        std::array<std::uint8_t, 10> header{0x82, 127};
        const std::uint64_t length = kMaxMessageLength + 1;
        for (int i = 0; i < 8; ++i) header[2 + i] = static_cast<std::uint8_t>(length >> (56 - 8 * i));
        ok_or_throw(co_await server.write_beneath(header));
      },
      [](WebSocketStream& stream) -> asio::awaitable<void> {
        const auto refused = co_await stream.next(std::nullopt);
        if (refused.ok()) throw std::runtime_error("the receive should fail");
        EXPECT_EQ(refused.error().message(), "WebSocket protocol error: message larger than 67108864 bytes");
      });
}

TEST_F(WebSocketStreamTest, AReceiveThatTimesOutLosesNothing) {
  run(
      [](Server& server) -> asio::awaitable<void> {
        co_await receive(server);  // "go"
        co_await send_binary(server, bytes_of("late"));
      },
      [](WebSocketStream& stream) -> asio::awaitable<void> {
        const auto nothing = co_await stream.next(stream::deadline_after(0));
        if (nothing.ok()) throw std::runtime_error("the receive should fail");
        EXPECT_EQ(nothing.error().message(), "deadline has elapsed");
        tcp::testing::ok_or_throw(co_await stream.send(bytes_of("go")));
        EXPECT_EQ(frame_bytes(*value_or_throw(co_await stream.next(std::nullopt))), bytes_of("late"));
      });
}

}  // namespace
}  // namespace vqx::websocket
