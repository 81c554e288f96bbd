// The NAT-type test against two neighbouring loopback ports that answer as scripted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "common/nat_test.h"
#include "common/public_ipv6.h"
#include "common/tests/scripted_stun_server.h"
#include "config/config.h"
#include "config/config2.h"
#include "config/paths.h"
#include "platform/clock.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/nat_pair_session.h"
#include "vqx_common/testing/port_neighbour.h"

namespace marovane::common {
namespace {

using namespace std::chrono_literals;
using vqx::config::Config;
using ::testing::ElementsAre;
using vqx::tcp::testing::PortNeighbour;

// A clock whose sleeps only count; a hook may act on each one.
class CountingClock final : public platform::Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleep_for(Duration duration) override {
    slept.push_back(std::chrono::duration_cast<std::chrono::seconds>(duration));
    if (on_sleep) on_sleep(slept.size());
  }
  std::vector<std::chrono::seconds> slept;
  std::function<void(std::size_t)> on_sleep;
};

// Two listeners on P and P - 1 on a thread of their own, counting connections. `on_upper` sees
// the source port of each connection to P before it is answered.
class NatPair {
 public:
  using Reply = vqx::tcp::testing::NatPairAnswers::Reply;

  NatPair(std::optional<std::int32_t> upper, std::optional<std::int32_t> lower, int key_exchanges,
          std::function<void(unsigned short)> on_upper = {}, Reply upper_reply = Reply::answer) {
    for (int attempt = 0; attempt < 50 && !lower_; ++attempt) {
      try {
        upper_ = std::make_unique<vqx::tcp::testing::LoopbackServer>(
            io_.get_executor(), session(upper, key_exchanges, on_upper, upper_reply));
        const auto port = upper_->endpoint().port();
        lower_ = std::make_unique<vqx::tcp::testing::LoopbackServer>(
            io_.get_executor(), session(lower, key_exchanges), static_cast<unsigned short>(port - 1));
      } catch (const std::exception&) {
        upper_.reset();
      }
    }
    // A failure the test reports, rather than listeners that are not there.
    if (!lower_) throw std::runtime_error("no two neighbouring loopback ports were free");
    thread_ = std::thread([this] { io_.run(); });
  }
  ~NatPair() {
    work_.reset();
    io_.stop();
    thread_.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(upper_->endpoint().port()); }
  int connections() const { return connections_.load(); }

 private:
  vqx::tcp::testing::LoopbackServer::Session session(std::optional<std::int32_t> port, int key_exchanges,
                                                     std::function<void(unsigned short)> on_connection = {},
                                                     Reply reply = Reply::answer) {
    return [this, port, key_exchanges, on_connection, reply](boost::asio::ip::tcp::socket socket) {
      ++connections_;
      boost::system::error_code error;
      if (const auto peer = socket.remote_endpoint(error); !error && on_connection) on_connection(peer.port());
      vqx::tcp::testing::NatPairAnswers answers;
      answers.port = port;
      answers.key_exchanges_first = key_exchanges;
      answers.reply = reply;
      return vqx::tcp::testing::nat_pair_session(std::move(socket), answers);
    };
  }

  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{io_.get_executor()};
  std::unique_ptr<vqx::tcp::testing::LoopbackServer> upper_;
  std::unique_ptr<vqx::tcp::testing::LoopbackServer> lower_;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

class NatTestTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    // No user's server answers the proxy question: the local settings count.
    std::filesystem::create_directories(home() / "tmp");
    vqx::config::set_ipc_root_override(home() / "tmp");
    platform::set_clock(&clock_);
  }
  void TearDown() override {
    platform::set_clock(nullptr);
    vqx::config::set_ipc_root_override(std::nullopt);
    ConfigTestHome::TearDown();
  }

  vqx::Result<bool, std::string> attempt() {
    boost::asio::io_context io;
    std::optional<vqx::Result<bool, std::string>> outcome;
    boost::asio::co_spawn(
        io, [&]() -> boost::asio::awaitable<void> { outcome.emplace(co_await test_nat_type_once()); },
        boost::asio::detached);
    io.run();
    return std::move(*outcome);
  }

  CountingClock clock_;
};

TEST_F(NatTestTest, AnswersAndTheTypeTheyGive) {
  struct Case {
    std::optional<std::int32_t> upper, lower;
    int key_exchanges;
    bool determined;
    std::int32_t type;
    int connections;
  };
  const std::vector<Case> cases = {
      // The second connection leaves from the first one's address and port.
      {std::nullopt, std::nullopt, 0, true, vqx::config::ASYMMETRIC, 2},
      {40001, 40001, 0, true, vqx::config::ASYMMETRIC, 2},
      {40001, 40002, 0, true, vqx::config::SYMMETRIC, 2},
      {0, 40001, 0, false, vqx::config::UNKNOWN_NAT, 1},
      {40001, 40002, 1, true, vqx::config::SYMMETRIC, 2},
      {40001, 40002, 2, false, vqx::config::UNKNOWN_NAT, 1},
  };
  for (const Case& c : cases) {
    Config::set_nat_type(vqx::config::UNKNOWN_NAT);
    NatPair pair(c.upper, c.lower, c.key_exchanges);
    Config::set_option("custom-rendezvous-server", pair.address());
    vqx::config::testing::LogCapture log({"libmarovane::common"});
    auto outcome = attempt();
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(*outcome, c.determined);
    EXPECT_EQ(Config::get_nat_type(), c.type);
    EXPECT_EQ(pair.connections(), c.connections);
    EXPECT_EQ(Config::get_option("local-ip-addr"), "127.0.0.1");
    if (c.determined) {
      EXPECT_THAT(log.texts().back(), ::testing::StartsWith(std::string("Tested nat type: ") +
                                                            (c.type == vqx::config::SYMMETRIC ? "SYMMETRIC" : "ASYMMETRIC") + " in "));
    }
  }
}

// A first connection that ends, or that brings a frame that is no message, instead of an
// answer gives none: the attempt ends without a type and without the second connection.
TEST_F(NatTestTest, AClosedConnectionOrAnUndecodableFrameIsNoAnswer) {
  for (const NatPair::Reply reply : {NatPair::Reply::close, NatPair::Reply::undecodable}) {
    SCOPED_TRACE(reply == NatPair::Reply::close ? "closed" : "undecodable");
    Config::set_nat_type(vqx::config::UNKNOWN_NAT);
    NatPair pair(40001, 40001, 0, {}, reply);
    Config::set_option("custom-rendezvous-server", pair.address());
    const auto started = std::chrono::steady_clock::now();
    auto outcome = attempt();
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(Config::get_nat_type(), vqx::config::UNKNOWN_NAT);
    EXPECT_EQ(pair.connections(), 1);
    // Not the 18 s read limit: the stream said it at once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  }
}

TEST_F(NatTestTest, NoOtherConnectionIsGivenThePortTheSecondConnectionBinds) {
  if (!PortNeighbour::supported()) GTEST_SKIP() << "this system cannot narrow a socket's source ports";
  // While the first connection is answered, another program connects from its port.
  PortNeighbour neighbour;
  NatPair pair(std::nullopt, std::nullopt, 0, [&](unsigned short port) { neighbour.connect_from(port); });
  Config::set_option("custom-rendezvous-server", pair.address());
  auto outcome = attempt();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(Config::get_nat_type(), vqx::config::ASYMMETRIC);
  EXPECT_EQ(pair.connections(), 2);
  EXPECT_EQ(neighbour.error(), EADDRNOTAVAIL);
}

TEST_F(NatTestTest, AnUnansweredTestWaitsLongerEachTime) {
  NatPair pair(0, 40001, 0);
  Config::set_option("custom-rendezvous-server", pair.address());
  // A type found meanwhile (here: during the second wait) ends the loop after its attempt.
  clock_.on_sleep = [](std::size_t count) {
    if (count == 2) Config::set_nat_type(vqx::config::SYMMETRIC);
  };
  run_nat_type_test();
  EXPECT_THAT(clock_.slept, ElementsAre(1s, 3s));
  EXPECT_EQ(pair.connections(), 3);
  EXPECT_FALSE(nat_test_running());
}

// A start while the loop waits between attempts runs its IPv6 probe, and its test thread ends
// at once: one loop at a time, which goes on after its wait.
TEST_F(NatTestTest, ASecondStartDuringAWaitProbesIpv6AndLeavesTheLoopAlone) {
  NatPair pair(0, 40001, 0);
  Config::set_option("custom-rendezvous-server", pair.address());
  testing::ScriptedStunServer stun(testing::ScriptedStunServer::Answer::SourceAddress);
  bind_ipv6_probe_endpoints({.stun_servers = {stun.address()},
                             .resolver = boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("::1"), 53)});
  reset_public_ipv6_cache_for_tests();
  int connections_by_second = -1;
  clock_.on_sleep = [&](std::size_t count) {
    if (count == 1) {
      // What start_nat_type_test runs, each thread joined here.
      const int before = pair.connections();
      std::thread probe(run_public_ipv6_probe);
      std::thread second(run_nat_type_test);
      second.join();
      probe.join();
      connections_by_second = pair.connections() - before;
      EXPECT_TRUE(nat_test_running()) << "the first loop's flag";
    }
    if (count == 2) Config::set_nat_type(vqx::config::SYMMETRIC);
  };
  run_nat_type_test();
  bind_ipv6_probe_endpoints(default_ipv6_probe_endpoints());
  EXPECT_EQ(connections_by_second, 0);
  EXPECT_THAT(clock_.slept, ElementsAre(1s, 3s)) << "the second start waited too";
  EXPECT_EQ(pair.connections(), 3);
  std::lock_guard lock(public_ipv6_cache().mutex);
  EXPECT_EQ(public_ipv6_cache().address, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("::1"), 0));
}

TEST_F(NatTestTest, WithoutADirectConnectionNothingIsMeasured) {
  NatPair pair(std::nullopt, std::nullopt, 0);
  Config::set_option("custom-rendezvous-server", pair.address());
  Config::set_socks(vqx::config::Socks5Server{"127.0.0.1:1", "", ""});
  EXPECT_FALSE(is_direct_connection_mode());
  run_nat_type_test();
  EXPECT_EQ(Config::get_nat_type(), vqx::config::SYMMETRIC);
  Config::set_socks(std::nullopt);
  Config::set_nat_type(vqx::config::UNKNOWN_NAT);
  Config::set_option("allow-websocket", "Y");
  run_nat_type_test();
  EXPECT_EQ(Config::get_nat_type(), vqx::config::SYMMETRIC);
  EXPECT_EQ(pair.connections(), 0);
  // Only the exact "Y" turns WebSocket on.
  Config::set_option("allow-websocket", "y");
  EXPECT_TRUE(is_direct_connection_mode());
  Config::set_nat_type(vqx::config::UNKNOWN_NAT);
  run_nat_type_test();
  EXPECT_EQ(Config::get_nat_type(), vqx::config::ASYMMETRIC);
  EXPECT_EQ(pair.connections(), 2);
}

TEST_F(NatTestTest, ARetestOnlyWhenTheModeChanged) {
  int started = 0;
  const auto start = [&] { ++started; };
  retest_nat_if_mode_changed(true, start);
  EXPECT_EQ(started, 0);
  retest_nat_if_mode_changed(false, start);
  EXPECT_EQ(started, 1);
}

TEST(NatTest, TargetsAndDurations) {
  EXPECT_EQ(nat_test_targets("host:21116"), (std::array<std::string, 2>{"host:21116", "host:21115"}));
  EXPECT_EQ(nat_test_targets("[2001:db8::1]:21116"), (std::array<std::string, 2>{"[2001:db8::1]:21116", "[2001:db8::1]:21115"}));
  // A bare IPv6 literal keeps its text: both connections go to one address.
  EXPECT_EQ(nat_test_targets("2001:db8::1"), (std::array<std::string, 2>{"2001:db8::1", "2001:db8::1"}));
  const std::vector<std::pair<std::chrono::nanoseconds, std::string>> durations = {
      {2304ms, "2.304s"}, {850ms, "850ms"}, {1s, "1s"}, {12500ns, "12.5\xC2\xB5s"}, {7ns, "7ns"}, {1001us, "1.001ms"}};
  for (const auto& [duration, text] : durations) EXPECT_EQ(duration_text(duration), text);
}

}  // namespace
}  // namespace marovane::common
