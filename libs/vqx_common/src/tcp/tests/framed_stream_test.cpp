#include "tcp/framed_stream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include "bytes_codec/bytes_codec.h"
#include "stream/session_keys.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::tcp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ok_or_throw;
using testing::run_to_completion;
using testing::value_or_throw;

Bytes payload_of(std::size_t length, std::uint8_t seed = 1) {
  Bytes payload(length);
  for (std::size_t i = 0; i < length; ++i) payload[i] = static_cast<std::uint8_t>(seed + i * 13);
  return payload;
}

Bytes framed(const Bytes& payload) {
  ByteBuffer out;
  EXPECT_TRUE(bytes_codec::BytesCodec().encode(payload, out).ok());
  return out.to_vector();
}

asio::awaitable<void> write_raw(asio::ip::tcp::socket& socket, const Bytes& bytes) {
  co_await asio::async_write(socket, asio::buffer(bytes), asio::use_awaitable);
}

stream::SecretKey test_key() {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(0x5C);
  return stream::SecretKey(bytes);
}

const stream::KeyExchangeTranscript kSharedKeyTranscript{Bytes(32, 1), Bytes(32, 2), 0, 0};

// The bytes of a received frame; anything else stops the test coroutine.
Bytes frame_bytes(stream::IoResult<std::optional<stream::Frame>> received) {
  auto frame = value_or_throw(std::move(received));
  if (!frame) throw std::runtime_error("the stream ended instead of giving a frame");
  return frame->to_vector();
}

// One received frame, end of stream, or an error, as text a test can compare.
std::string describe(const stream::IoResult<std::optional<stream::Frame>>& received) {
  if (!received.ok()) return "error: " + received.error().message();
  if (!received->has_value()) return "end";
  return "frame of " + std::to_string((*received)->size());
}

TEST(FramedStream, PeerClosingInsideAFrameGivesAnErrorThenTheEnd) {
  const std::pair<std::string, Bytes> cases[] = {
      {"half a payload", Bytes{0x28, 1, 2, 3, 4, 5}},  // declares 10 bytes, sends 5
      {"a prefix only", Bytes{0x28}},
      {"half a prefix", Bytes{0x03, 0x00}},
  };
  const Bytes whole_frame = {0x0C, 'w', 'h', 'o', 'l', 'e'};
  for (const auto& [name, sent] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> seen;
    asio::io_context io;
    run_to_completion(io, [&]() -> asio::awaitable<void> {
      auto pair = value_or_throw(co_await testing::loopback_socket_pair());
      auto client = FramedStream::over_socket(std::move(pair.client));
      co_await write_raw(pair.server, whole_frame);
      co_await write_raw(pair.server, sent);
      pair.server.close();
      for (int i = 0; i < 4; ++i) seen.push_back(describe(co_await client->next(std::nullopt)));
    }());
    EXPECT_EQ(seen, (std::vector<std::string>{"frame of 3", "error: bytes remaining on stream", "end", "end"}));
  }
}

TEST(FramedStream, PeerClosingBetweenFramesEndsTheStream) {
  std::vector<std::string> seen;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    auto client = FramedStream::over_socket(std::move(pair.client));
    Bytes two_frames = framed(payload_of(0));
    const Bytes large = framed(payload_of(300'000));  // more than one read's worth
    two_frames.insert(two_frames.end(), large.begin(), large.end());
    co_await write_raw(pair.server, two_frames);
    pair.server.close();
    for (int i = 0; i < 3; ++i) seen.push_back(describe(co_await client->next(std::nullopt)));
  }());
  EXPECT_EQ(seen, (std::vector<std::string>{"frame of 0", "frame of 300000", "end"}));
}

TEST(FramedStream, RefusesAFrameAboveTheCapBeforeBufferingIt) {
  const std::uint32_t prefix = static_cast<std::uint32_t>((kMaxTcpFrameLength + 1) << 2 | 3);
  const Bytes announcement = {static_cast<std::uint8_t>(prefix), static_cast<std::uint8_t>(prefix >> 8),
                              static_cast<std::uint8_t>(prefix >> 16), static_cast<std::uint8_t>(prefix >> 24)};
  std::vector<std::string> seen;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    auto client = FramedStream::over_socket(std::move(pair.client));
    co_await write_raw(pair.server, announcement);
    seen.push_back(describe(co_await client->next(std::nullopt)));
    seen.push_back(describe(co_await client->next(std::nullopt)));
  }());
  EXPECT_EQ(seen, (std::vector<std::string>{"error: Too big packet", "end"}));
}

TEST(FramedStream, TimeOutLosesNothingAlreadyRead) {
  std::vector<std::string> seen;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    stream::TransportStream client = testing::framed_stream(std::move(pair.client));
    auto describe_timed = [](const std::optional<stream::IoResult<stream::Frame>>& got) -> std::string {
      if (!got) return "nothing";
      if (!got->ok()) return "error: " + got->error().message();
      return "frame of " + std::to_string((*got)->size());
    };

    seen.push_back(describe_timed(co_await client.next_timeout(0)));  // nothing sent yet
    const Bytes frame = framed(payload_of(40));
    co_await write_raw(pair.server, Bytes(frame.begin(), frame.begin() + 20));
    seen.push_back(describe_timed(co_await client.next_timeout(0)));  // half a frame
    seen.push_back(describe_timed(co_await client.next_timeout(2)));  // waits on the timer
    co_await write_raw(pair.server, Bytes(frame.begin() + 20, frame.end()));
    seen.push_back(describe_timed(co_await client.next_timeout(0)));  // completed without waiting
  }());
  EXPECT_EQ(seen, (std::vector<std::string>{"nothing", "nothing", "nothing", "frame of 40"}));
}

TEST(FramedStream, SendTimeOutKeepsTheFramingIntact) {
  // The peer reads nothing, so a large frame cannot leave; the send is abandoned at its
  // deadline. What was not written yet goes out ahead of the next frame.
  const Bytes big = payload_of(4 * 1024 * 1024, 3);
  const Bytes small = payload_of(10, 7);
  std::string timed_out;
  std::vector<Bytes> received;
  bool second_sent = false;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    pair.client.set_option(asio::socket_base::send_buffer_size(64 * 1024));
    pair.server.set_option(asio::socket_base::receive_buffer_size(64 * 1024));
    auto client = FramedStream::over_socket(std::move(pair.client));
    auto server = FramedStream::over_socket(std::move(pair.server));

    client->set_send_timeout(20);
    const auto first = co_await client->send(big);
    timed_out = first.ok() ? "sent" : first.error().message();

    // No time-out: the second send waits for the peer to drain the first frame.
    client->set_send_timeout(0);
    auto executor = co_await asio::this_coro::executor;
    asio::co_spawn(executor, [&]() -> asio::awaitable<void> {
      ok_or_throw(co_await client->send(small));
      second_sent = true;
    }, asio::detached);
    for (int i = 0; i < 2; ++i) received.push_back(frame_bytes(co_await server->next(std::nullopt)));
    while (!second_sent) co_await testing::yield();
  }());
  EXPECT_EQ(timed_out, "deadline has elapsed");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[0] == big);
  EXPECT_EQ(received[1], small);
}

TEST(FramedStream, RecordThatDoesNotOpenIsDroppedAndTheStreamReadsOn) {
  // Crafted by hand: a 1-byte frame, a record with a flipped bit (counter 1), an intact one
  // (counter 2).
  stream::EncryptionState peer(test_key(), stream::KeyMode::Shared);
  auto tampered = peer.encrypt_record(Bytes{1, 2, 3});
  tampered.data()[0] ^= 0x80;
  const auto intact = peer.encrypt_record(Bytes{4, 5});
  const Bytes too_short = {0x01};
  std::vector<std::string> seen;
  Bytes last;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    auto sender = FramedStream::over_socket(std::move(pair.client));  // unkeyed: sends what we craft
    auto receiver = FramedStream::over_socket(std::move(pair.server));
    ok_or_throw(receiver->set_key(test_key(), false, kSharedKeyTranscript));
    ok_or_throw(co_await sender->send_bytes(too_short));
    ok_or_throw(co_await sender->send_bytes(tampered.bytes()));
    ok_or_throw(co_await sender->send_bytes(intact.bytes()));
    for (int i = 0; i < 3; ++i) {
      auto received = co_await receiver->next(std::nullopt);
      seen.push_back(describe(received));
      if (received.ok() && received->has_value()) last = (*received)->to_vector();
    }
  }());
  EXPECT_EQ(seen, (std::vector<std::string>{"error: decryption error", "error: decryption error", "frame of 2"}));
  EXPECT_EQ(last, (Bytes{4, 5}));
}

TEST(FramedStream, KeyedStreamSealsWhatItSendsAndOpensWhatItReceives) {
  const Bytes ping = {'p', 'i', 'n', 'g'};
  const Bytes pong = {'p', 'o', 'n', 'g'};
  Bytes on_the_wire;
  Bytes opened_by_peer;
  Bytes reply;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    auto client = FramedStream::over_socket(std::move(pair.client));
    const stream::KeyExchangeTranscript per_direction{Bytes(32, 1), Bytes(32, 2), 1, 1};
    ok_or_throw(client->set_key(test_key(), true, per_direction));
    // The peer's half of the same session, kept by hand on the raw socket.
    auto peer = value_or_throw(stream::derive_session_keys(test_key(), false, per_direction));

    ok_or_throw(co_await client->send(ping));
    on_the_wire.resize(1 + ping.size() + stream::kRecordOverhead);
    co_await asio::async_read(pair.server, asio::buffer(on_the_wire), asio::use_awaitable);
    auto record = ByteBuffer::copy_of(std::span(on_the_wire).subspan(1));
    ok_or_throw(peer.decrypt_record(record));
    opened_by_peer = record.to_vector();

    co_await write_raw(pair.server, framed(peer.encrypt_record(pong).to_vector()));
    reply = frame_bytes(co_await client->next(std::nullopt));
  }());
  ASSERT_EQ(on_the_wire.size(), 21u);
  EXPECT_EQ(on_the_wire[0], 20 << 2);  // one frame of a 20-byte record
  EXPECT_EQ(std::search(on_the_wire.begin(), on_the_wire.end(), ping.begin(), ping.end()), on_the_wire.end());
  EXPECT_EQ(opened_by_peer, ping);
  EXPECT_EQ(reply, pong);
}

TEST(FramedStream, KnowsItsLocalAddress) {
  std::optional<asio::ip::tcp::endpoint> expected;
  std::optional<asio::ip::tcp::endpoint> reported;
  asio::io_context io;
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = value_or_throw(co_await testing::loopback_socket_pair());
    expected = pair.client.local_endpoint();
    reported = FramedStream::over_socket(std::move(pair.client))->local_address();
    co_return;
  }());
  EXPECT_EQ(reported, expected);
}

}  // namespace
}  // namespace vqx::tcp
