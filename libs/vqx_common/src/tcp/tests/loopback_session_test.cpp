// Whole conversations with the loopback test server: the key exchange, then sealed requests
// and their answers, as a rendezvous client holds them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

#include "protos/rendezvous_envelope.h"
#include "tcp/framed_stream.h"
#include "vqx_common/testing/key_exchange_peers.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/serve_requests.h"

namespace vqx::tcp {
namespace {

using protos::Bytes;
using protos::HttpProxyRequest;
using protos::HttpProxyResponse;
using protos::RendezvousEnvelope;
using testing::KeyExchangeOffer;
using testing::ServerSigningKey;
using testing::ok_or_throw;
using testing::run_to_completion;
using testing::value_or_throw;

// Answers an HTTP request with its body echoed and its path in a header.
std::optional<RendezvousEnvelope> echo_http(const RendezvousEnvelope& request) {
  const auto* http = request.get<HttpProxyRequest>();
  if (!http) return std::nullopt;
  HttpProxyResponse response;
  response.status = 200;
  response.headers = {{"x-path", http->path, {}}};
  response.body = http->body;
  return RendezvousEnvelope(std::move(response));
}

asio::awaitable<void> key_exchange_then_echo(asio::ip::tcp::socket socket, const ServerSigningKey& key,
                                             KeyExchangeOffer offer, std::string& outcome) {
  auto stream = testing::framed_stream(std::move(socket));
  const auto exchanged = co_await testing::serve_key_exchange(stream, key, offer);
  outcome = exchanged.ok() ? "secured" : exchanged.error().message();
  if (exchanged.ok()) co_await testing::serve_requests(stream, echo_http);
}

RendezvousEnvelope decode_frame(stream::IoResult<std::optional<stream::Frame>> received) {
  auto frame = value_or_throw(std::move(received));
  if (!frame) throw std::runtime_error("the stream ended instead of giving a frame");
  auto envelope = RendezvousEnvelope::merge_from(frame->bytes());
  if (!envelope) throw std::runtime_error(envelope.error().message);
  return std::move(*envelope);
}

TEST(LoopbackSession, KeyExchangeThenSealedRequestAndReply) {
  struct Case {
    std::uint32_t offered;
    stream::KeyMode expected_mode;
  };
  const ServerSigningKey key = ServerSigningKey::generate();
  for (const auto& c : {Case{0, stream::KeyMode::Shared}, Case{1, stream::KeyMode::Split},
                        Case{7, stream::KeyMode::Split}}) {
    SCOPED_TRACE(c.offered);
    std::string server_outcome = "not reached";
    std::optional<stream::KeyMode> client_mode;
    std::optional<HttpProxyResponse> response;
    asio::io_context io;
    testing::LoopbackServer server(io.get_executor(), [&](asio::ip::tcp::socket socket) {
      return key_exchange_then_echo(std::move(socket), key, KeyExchangeOffer{c.offered, {}}, server_outcome);
    });
    const RendezvousEnvelope request(
        HttpProxyRequest{"POST", "/api/login", {{"content-type", "application/json", {}}}, Bytes{'{', '}'}, {}});
    run_to_completion(io, [&]() -> asio::awaitable<void> {
      auto stream = value_or_throw(co_await testing::connect_loopback(server.endpoint()));
      ok_or_throw(co_await testing::answer_key_exchange(stream, key.public_key));
      const auto& framed = dynamic_cast<const FramedStream&>(stream.transport());
      if (framed.encryption()) client_mode = framed.encryption()->mode();

      ok_or_throw(co_await stream.send(request));
      const auto reply = decode_frame(co_await stream.next());
      if (const auto* http = reply.get<HttpProxyResponse>()) response = *http;
    }());
    EXPECT_EQ(server_outcome, "secured");
    EXPECT_EQ(client_mode, c.expected_mode);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, (Bytes{'{', '}'}));
    ASSERT_EQ(response->headers.size(), 1u);
    EXPECT_EQ(response->headers[0].value, "/api/login");
  }
}

TEST(LoopbackSession, ClientRefusesAServerSignedWithAnotherKey) {
  const ServerSigningKey key = ServerSigningKey::generate();
  const ServerSigningKey impostor = ServerSigningKey::generate();
  std::string server_outcome;
  std::string client_outcome;
  asio::io_context io;
  testing::LoopbackServer server(io.get_executor(), [&](asio::ip::tcp::socket socket) {
    return key_exchange_then_echo(std::move(socket), impostor, KeyExchangeOffer{}, server_outcome);
  });
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto stream = value_or_throw(co_await testing::connect_loopback(server.endpoint()));
    const auto exchanged = co_await testing::answer_key_exchange(stream, key.public_key);
    client_outcome = exchanged.ok() ? "secured" : exchanged.error().message();
  }());
  EXPECT_EQ(client_outcome, "Signature mismatch in key exchange");
}

TEST(LoopbackSession, ServerSignsItsParametersAfterTheLabelWhenAsked) {
  const ServerSigningKey key = ServerSigningKey::generate();
  const std::string label = "test-params";  // 11 bytes, as the protocol's label
  std::string server_outcome;
  std::optional<protos::KeyExchange> hello;
  asio::io_context io;
  testing::LoopbackServer server(io.get_executor(), [&](asio::ip::tcp::socket socket) {
    return key_exchange_then_echo(std::move(socket), key, KeyExchangeOffer{3, label}, server_outcome);
  });
  run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto stream = value_or_throw(co_await testing::connect_loopback(server.endpoint()));
    const auto first = decode_frame(co_await stream.next());
    if (const auto* exchange = first.get<protos::KeyExchange>()) hello = *exchange;
  }());
  ASSERT_TRUE(hello.has_value());
  ASSERT_EQ(hello->keys.size(), 1u);
  EXPECT_EQ(hello->version, 3u);

  auto open = [&](const Bytes& signed_message) {
    Bytes message(signed_message.size());
    unsigned long long length = 0;
    const bool ok = crypto_sign_open(message.data(), &length, signed_message.data(), signed_message.size(),
                                     key.public_key.data()) == 0;
    message.resize(ok ? length : 0);
    return message;
  };
  const Bytes ephemeral = open(hello->keys[0]);
  ASSERT_EQ(ephemeral.size(), 32u);
  Bytes expected(label.begin(), label.end());
  expected.insert(expected.end(), {0x0A, 0x20});  // field 1: the ephemeral key
  expected.insert(expected.end(), ephemeral.begin(), ephemeral.end());
  expected.insert(expected.end(), {0x10, 0x03});  // field 2: the version
  EXPECT_EQ(open(hello->signed_params), expected);
}

}  // namespace
}  // namespace vqx::tcp
