// One request carried through the rendezvous server: the key exchange as a product server
// offers it (faulty forms included), the request as it goes out, and the time limits on a
// clock that runs 50 times faster than the real one.
#include "common/account_server/tcp_proxy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/account_server/tests/rendezvous_peer.h"
#include "config/config.h"
#include "orlena_brand/brand_profile.h"
#include "platform/clock.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"

namespace marovane::common {
namespace {

using testing::RendezvousPeer;
using testing::signed_offer;
using vqx::protos::HttpHeader;
using vqx::protos::HttpProxyResponse;
using vqx::tcp::testing::KeyExchangeOffer;

constexpr double kSpeedUp = 50;

class TcpProxyTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    platform::set_clock(&clock_);
  }
  void TearDown() override {
    platform::set_clock(nullptr);
    ConfigTestHome::TearDown();
  }

  struct Sent {
    std::string outcome;  // "status N body B" or the error
    std::chrono::milliseconds took{};
  };
  Sent send(asio::io_context& io, std::string url = "http://127.0.0.1:9/api/switch-grant?x=1",
            std::string method = "post") {
    Sent sent;
    const auto start = std::chrono::steady_clock::now();
    vqx::tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
      std::vector<HttpHeader> headers = {{"Content-Type", "application/json", {}}, {"X-Two", "a: b", {}}};
      const std::string body = R"({"id":"1"})";
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
      auto answer = co_await send_http_via_tcp_proxy(std::move(headers), method, url, bytes);
      if (answer) {
        sent.outcome = "status " + std::to_string(answer->status) +
                       " body " + std::string(answer->body.begin(), answer->body.end());
      } else {
        sent.outcome = answer.error().message;
      }
    }());
    sent.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return sent;
  }

  platform::ScaledClock clock_{kSpeedUp};
};

vqx::protos::RendezvousEnvelope accepted() { return testing::http_answer(200, R"({"accepted":true})"); }

TEST_F(TcpProxyTest, KeyExchangeOffersAndWhatComesOfTheRequest) {
  const auto other_key = vqx::tcp::testing::ServerSigningKey::generate();
  struct Case {
    std::string name;
    KeyExchangeOffer offer;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"version 0 unsigned", KeyExchangeOffer(0), "status 200 body {\"accepted\":true}"},
      {"version 5, signed", signed_offer(5), "status 200 body {\"accepted\":true}"},
      {"flag without parameters", [] {
         KeyExchangeOffer offer{1, {}};
         offer.flag_ephemeral = true;
         return offer;
       }(), "Missing or invalid signed key exchange parameters"},
      {"parameters signed by another key", [&] {
         KeyExchangeOffer offer = signed_offer(1);
         offer.params_signer = &other_key;
         return offer;
       }(), "Missing or invalid signed key exchange parameters"},
      {"another message first", [] {
         KeyExchangeOffer offer;
         offer.first_frame = vqx::protos::RendezvousEnvelope(vqx::protos::NatTestResponse{7, {}, {}});
         return offer;
       }(), "Handshake failed: invalid key exchange message"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    RendezvousPeer peer(io, std::move(c.offer), accepted());
    peer.configure();
    EXPECT_EQ(send(io).outcome, c.expected);
    if (!c.expected.starts_with("status")) {
      EXPECT_TRUE(peer.requests().empty());
      continue;
    }
    EXPECT_EQ(peer.handshake(), "secured");
    ASSERT_EQ(peer.requests().size(), 1u);
    const auto& request = peer.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/switch-grant?x=1");
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers[1].value, "a: b");
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), R"({"id":"1"})");
  }
}

TEST_F(TcpProxyTest, AnOfferOfVersion5IsAnsweredWith1) {
  asio::io_context io;
  RendezvousPeer peer(io, signed_offer(5), accepted());
  peer.configure();
  ASSERT_EQ(send(io).outcome, "status 200 body {\"accepted\":true}");
  // The sealed request opened on the server, so both sides' transcripts held 5 and 1.
  EXPECT_EQ(peer.answered_version(), 1u);
}

TEST_F(TcpProxyTest, TheServerKeyIsTheOptionElseTheBrands) {
  EXPECT_EQ(get_rendezvous_server_key(), brand::build_brand_profile().server_key);
  vqx::config::Config::set_option("key", "AAAA");
  EXPECT_EQ(get_rendezvous_server_key(), "AAAA");
}

TEST_F(TcpProxyTest, WhatEndsTheCallAfterTheRequest) {
  struct Case {
    std::string name;
    std::optional<vqx::protos::RendezvousEnvelope> answer;
    bool hang_up;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a failed answer is still an answer", testing::http_answer(502, "", "upstream refused"), false,
       "status 502 body "},
      {"another message", vqx::protos::RendezvousEnvelope(vqx::protos::NatTestResponse{7, {}, {}}), false,
       "Unexpected response from TCP proxy"},
      {"the server hangs up", std::nullopt, true, "TCP proxy connection closed without response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    RendezvousPeer peer(io, {}, c.answer);
    if (c.hang_up) peer.hang_up_after_request();
    peer.configure();
    EXPECT_EQ(send(io).outcome, c.expected);
  }
}

TEST_F(TcpProxyTest, AUrlThatDoesNotParseEndsTheCallBeforeAnyConnection) {
  asio::io_context io;
  RendezvousPeer peer(io, {}, accepted());
  peer.configure();
  EXPECT_EQ(send(io, "not a url").outcome, "relative URL without a base");
  EXPECT_EQ(peer.handshake(), "not reached");
}

TEST_F(TcpProxyTest, ASilentServerFailsAt18SecondsAndOneThatNeverAnswersAt36) {
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> held;
  vqx::tcp::testing::LoopbackServer silent(io.get_executor(), [&](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    held.push_back(std::move(socket));
    co_return;
  });
  vqx::config::Config::set_option("custom-rendezvous-server", "127.0.0.1:" + std::to_string(silent.endpoint().port()));
  const Sent at_handshake = send(io);
  EXPECT_EQ(at_handshake.outcome, "deadline has elapsed");
  EXPECT_GE(at_handshake.took.count(), 18'000 / kSpeedUp - 10);
  EXPECT_LT(at_handshake.took.count(), 36'000 / kSpeedUp - 20);

  asio::io_context io2;
  RendezvousPeer mute(io2, {}, std::nullopt);
  mute.configure();
  const Sent at_answer = send(io2);
  EXPECT_EQ(at_answer.outcome, "deadline has elapsed");
  EXPECT_EQ(mute.requests().size(), 1u);
  EXPECT_GE(at_answer.took.count(), 36'000 / kSpeedUp - 10);
}

}  // namespace
}  // namespace marovane::common
