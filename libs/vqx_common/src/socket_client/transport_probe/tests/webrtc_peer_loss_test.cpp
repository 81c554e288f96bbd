// A WebRTC peer that goes is noticed by the survivor in this process: one that closes its
// stream, and one that is killed. The peer is rendezvous_test_server --webrtc, reached over the
// tools' line signalling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "socket_client/transport_probe/webrtc_signalling.h"
#include "stream/deadline.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/spawn_setup.h"
#include "webrtc/tests/loopback_fixture.h"

namespace vqx::webrtc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::MatchesRegex;
using testing::received;
using vqx::testing::ChildProcess;

// Long enough for any notice that comes, far shorter than the product's wait for a silent peer.
constexpr std::uint64_t kNoticeLimitMs = 8'000;

class PeerLossTest : public testing::LoopbackPeersTest {
 protected:
  void TearDown() override {
    server_.reset();
    LoopbackPeersTest::TearDown();
  }

  // The server shares this case's HOME, and so its loopback STUN server.
  void start_server() {
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{RENDEZVOUS_TEST_SERVER, "--webrtc", "--ice-local", "127.0.0.1"},
        std::map<std::string, std::string>{{"HOME", home().string()}});
    const std::string line = server_->read_line();
    ASSERT_THAT(line, MatchesRegex("listening [0-9]+"));
    signal_port_ = static_cast<unsigned short>(std::stoi(line.substr(std::string("listening ").size())));
  }

  // A stream to the server, its endpoint and candidates exchanged over the signalling link,
  // open once a frame has come back.
  asio::awaitable<WebRtcStream> connect(std::shared_ptr<webrtc::signalling::SignalLink>& link) {
    auto stream = tcp::testing::value_or_throw(co_await spawn_webrtc_setup("webrtc://", 0, false));
    asio::ip::tcp::socket socket(io_);
    co_await socket.async_connect({asio::ip::make_address("127.0.0.1"), signal_port_}, asio::use_awaitable);
    link = std::make_shared<webrtc::signalling::SignalLink>(std::move(socket));
    if (!co_await link->write_line("endpoint", stream.local_endpoint())) throw std::runtime_error("signalling failed");
    asio::co_spawn(io_, [link, stream]() { return link->forward_candidates(stream); }, asio::detached);
    asio::co_spawn(io_, [link, stream]() { return link->apply_lines(stream); }, asio::detached);
    const Bytes hello = {1, 2, 3};
    tcp::testing::ok_or_throw(co_await stream.send(hello));
    EXPECT_EQ(received(co_await stream.next(stream::deadline_after(kNoticeLimitMs))).to_vector(), hello);
    co_return stream;
  }

  std::unique_ptr<ChildProcess> server_;
  unsigned short signal_port_ = 0;
};

TEST_F(PeerLossTest, TheSurvivorsReceiveEndsAndItsNextSendFails) {
  enum class End { Close, Kill };
  struct Case {
    const char* name;
    End end;
    std::optional<PeerTiming> timing;
    // What the survivor's receive gives: none for the end of the stream, else the error.
    std::optional<std::string> receive_error;
  };
  const std::vector<Case> cases = {
      // The server closes its stream when its signalling ends. With the product's wait for a
      // silent peer, only the close itself can end the receive in time.
      {"closed", End::Close, std::nullopt, std::nullopt},
      {"killed", End::Kill, testing::quick_timing(), "data channel read error: the peer stopped answering"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_server();
    set_peer_timing_for_testing(c.timing);
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      std::shared_ptr<webrtc::signalling::SignalLink> link;
      WebRtcStream stream = co_await connect(link);
      if (c.end == End::Close) {
        link->socket().close();
      } else {
        server_->kill_hard();
      }
      auto after = co_await stream.next(stream::deadline_after(kNoticeLimitMs));
      if (c.receive_error) {
        EXPECT_EQ(after.ok() ? "a frame or the end" : after.error().message(), *c.receive_error);
      } else {
        EXPECT_TRUE(after.ok() && !*after) << (after.ok() ? "a frame" : after.error().message());
      }
      const Bytes more = {4};
      EXPECT_FALSE((co_await stream.send(more)).ok());
      (void)stream.peer()->close();
      link->socket().close();
    }());
  }
}

}  // namespace
}  // namespace vqx::webrtc
