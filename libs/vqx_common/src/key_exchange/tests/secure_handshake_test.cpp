// The client's side of the key exchange against the loopback server, which offers each form
// of KeyExchange a rendezvous server may send, faulty ones included.
#include "key_exchange/secure_handshake.h"

#include <sodium.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "vqx_common/testing/key_exchange_peers.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/serve_requests.h"

namespace vqx::key_exchange {
namespace {

using protos::Bytes;
using protos::RendezvousEnvelope;
using tcp::testing::KeyExchangeOffer;
using tcp::testing::ServerSigningKey;
using tcp::testing::kTestParamsLabel;

constexpr std::string_view kLabel = kTestParamsLabel;

struct Outcome {
  std::string client = "not reached";
  std::string server = "not reached";
  std::uint32_t answered = 99;  // the version the client answered with
  bool echoed = false;  // a sealed frame went to the server and came back
};

// Serves `offer` (none: accepts and never says anything), then echoes every frame; runs the
// client's handshake with `client_key`.
Outcome run_handshake(const ServerSigningKey& server_key, std::optional<KeyExchangeOffer> offer,
                      const std::string& client_key, std::chrono::milliseconds receive_limit = std::chrono::seconds(5)) {
  Outcome outcome;
  if (offer) offer->answered_version = &outcome.answered;
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> held;
  tcp::testing::LoopbackServer server(io.get_executor(), [&](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    if (!offer) {
      held.push_back(std::move(socket));
      co_return;
    }
    auto stream = tcp::testing::framed_stream(std::move(socket));
    const auto served = co_await tcp::testing::serve_key_exchange(stream, server_key, *offer);
    outcome.server = served.ok() ? "secured" : served.error().message();
    if (served.ok()) co_await tcp::testing::serve_requests(stream, [](const RendezvousEnvelope& e) { return e; });
  });
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto stream = tcp::testing::value_or_throw(co_await tcp::testing::connect_loopback(server.endpoint()));
    HandshakeSettings settings;
    settings.params_label = kLabel;
    settings.receive_limit = receive_limit;
    const auto secured = co_await secure_tcp_handshake(stream, client_key, settings);
    outcome.client = secured.ok() ? "secured" : secured.error().message();
    if (!secured.ok()) co_return;
    const RendezvousEnvelope ping(protos::NatTestRequest{42, {}});
    tcp::testing::ok_or_throw(co_await stream.send(ping));
    auto back = co_await stream.next();
    if (back && *back) {
      auto envelope = RendezvousEnvelope::merge_from((*back)->bytes());
      outcome.echoed = envelope && *envelope == ping;
    }
  }());
  return outcome;
}

TEST(SecureHandshake, OffersAndTheirOutcomes) {
  const ServerSigningKey key = ServerSigningKey::generate();
  const ServerSigningKey other = ServerSigningKey::generate();
  const std::string key_text = encode_base64(key.public_key);
  struct Case {
    std::string name;
    KeyExchangeOffer offer;
    std::string expected;  // "secured" or the client's error
    std::uint32_t answered = 99;
  };
  const auto params = [](std::uint32_t version, bool flag) {
    KeyExchangeOffer offer{version, std::string(kLabel)};
    offer.flag_ephemeral = flag;
    return offer;
  };
  std::vector<Case> cases = {
      {"version 0", KeyExchangeOffer(0), "secured", 0},
      {"version 1", KeyExchangeOffer(1), "secured", 1},
      {"version 5 answered with 1", KeyExchangeOffer(5), "secured", 1},
      {"signed parameters", params(1, true), "secured", 1},
      {"parameters without the flag", params(0, false), "secured", 0},
      {"flag without parameters", [] {
         KeyExchangeOffer offer;
         offer.flag_ephemeral = true;
         return offer;
       }(), "Missing or invalid signed key exchange parameters"},
      {"parameters behind another label", [] {
         KeyExchangeOffer offer{1, std::string("other-label")};
         offer.flag_ephemeral = true;
         return offer;
       }(), "Missing or invalid signed key exchange parameters"},
      {"parameters signed by another key", [&] {
         KeyExchangeOffer offer = params(1, true);
         offer.params_signer = &other;
         return offer;
       }(), "Missing or invalid signed key exchange parameters"},
      {"parameters naming another version", [&] {
         KeyExchangeOffer offer = params(1, true);
         offer.alter_params = [](SignedParams& p) { p.version = 0; };
         return offer;
       }(), "Key exchange version or public key does not match its signature"},
      {"parameters naming the key without its flag", [&] {
         KeyExchangeOffer offer = params(1, true);
         offer.alter_params = [](SignedParams& p) { p.public_key.back() ^= 0x80; };
         return offer;
       }(), "Key exchange version or public key does not match its signature"},
      {"another message first", [] {
         KeyExchangeOffer offer;
         offer.first_frame = RendezvousEnvelope(protos::NatTestResponse{7, {}, {}});
         return offer;
       }(), "Handshake failed: invalid key exchange message"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run_handshake(key, std::move(c.offer), key_text);
    EXPECT_EQ(outcome.client, c.expected);
    if (c.expected != "secured") continue;
    EXPECT_EQ(outcome.server, "secured");
    EXPECT_EQ(outcome.answered, c.answered);
    EXPECT_TRUE(outcome.echoed);
  }
  EXPECT_EQ(run_handshake(other, KeyExchangeOffer(), key_text).client, "Signature mismatch in key exchange");
}

TEST(SecureHandshake, AServerKeyThatIsNotBase64Of32BytesFailsBeforeAnyRead) {
  const ServerSigningKey key = ServerSigningKey::generate();
  const std::string good = encode_base64(key.public_key);
  ASSERT_EQ(good.size(), 44u);
  // A read would wait for the hour: only a check made before it ends the call.
  for (const std::string& text : {std::string(), good.substr(0, 43), good + "AAAA", std::string(44, '!'),
                                  encode_base64(std::vector<std::uint8_t>(31, 1))}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(run_handshake(key, std::nullopt, text, std::chrono::hours(1)).client,
              "Handshake failed: invalid public key from rendezvous server");
  }
}

TEST(SecureHandshake, ASilentServerRunsOutTheReceiveLimit) {
  const ServerSigningKey key = ServerSigningKey::generate();
  EXPECT_EQ(run_handshake(key, std::nullopt, encode_base64(key.public_key), std::chrono::milliseconds(50)).client,
            "deadline has elapsed");
}

TEST(SecureHandshake, ParsesSignedParameters) {
  const std::string label(kLabel);
  const auto with_label = [&](std::vector<std::uint8_t> record) {
    Bytes bytes(label.begin(), label.end());
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
  };
  struct Case {
    std::string name;
    Bytes bytes;
    std::optional<std::pair<Bytes, std::uint32_t>> expected;
  };
  const std::vector<Case> cases = {
      {"shorter than the label", Bytes(label.begin(), label.end() - 1), std::nullopt},
      {"another label", Bytes(11, 'x'), std::nullopt},
      {"label alone", with_label({}), std::pair(Bytes{}, 0u)},
      {"key and version", with_label({0x0A, 0x02, 0xAB, 0xCD, 0x10, 0x05}), std::pair(Bytes{0xAB, 0xCD}, 5u)},
      {"a repeated field replaces", with_label({0x10, 0x05, 0x0A, 0x01, 0x01, 0x10, 0x07, 0x0A, 0x01, 0x02}),
       std::pair(Bytes{0x02}, 7u)},
      {"unknown fields skipped", with_label({0x18, 0x01, 0x22, 0x01, 0x00, 0x10, 0x02}), std::pair(Bytes{}, 2u)},
      {"field number 0", with_label({0x00, 0x01}), std::nullopt},
      {"wire type 6", with_label({0x0E}), std::nullopt},
      {"wire type 7", with_label({0x0F}), std::nullopt},
      {"truncated key", with_label({0x0A, 0x05, 0x01}), std::nullopt},
      {"truncated varint", with_label({0x10, 0x80}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_signed_key_exchange_params(c.bytes, kLabel);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->public_key, c.expected->first);
    EXPECT_EQ(parsed->version, c.expected->second);
  }
}

TEST(SecureHandshake, TheReplyBoxesTheSessionKeyToTheServersKeyWithAFreshKeyPair) {
  std::array<std::uint8_t, 32> server_public{};
  std::array<std::uint8_t, 32> server_secret{};
  crypto_box_keypair(server_public.data(), server_secret.data());
  const auto first = make_key_exchange_reply(server_public);
  const auto second = make_key_exchange_reply(server_public);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->client_public_key, second->client_public_key);
  ASSERT_EQ(first->sealed_session_key.size(), 48u);
  std::array<std::uint8_t, 32> opened{};
  const std::array<std::uint8_t, crypto_box_NONCEBYTES> zero_nonce{};
  ASSERT_EQ(crypto_box_open_easy(opened.data(), first->sealed_session_key.data(), 48, zero_nonce.data(),
                                 first->client_public_key.data(), server_secret.data()),
            0);
  EXPECT_TRUE(std::equal(opened.begin(), opened.end(), first->session_key.view().begin()));
}

}  // namespace
}  // namespace vqx::key_exchange
