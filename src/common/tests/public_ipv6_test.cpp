// The public IPv6 probe: the rate check, the range it keeps, and the STUN race against
// scripted servers on [::1].
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "common/public_ipv6.h"
#include "common/tests/scripted_stun_server.h"
#include "platform/clock.h"
#include "platform/testing/manual_clock.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::common {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedStunServer;
using udp = boost::asio::ip::udp;

class PublicIpv6Test : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_public_ipv6_cache_for_tests();
    platform::set_clock(&clock_);
  }
  void TearDown() override {
    platform::set_clock(nullptr);
    bind_ipv6_probe_endpoints(default_ipv6_probe_endpoints());
    reset_public_ipv6_cache_for_tests();
  }
  void bind(std::vector<std::string> servers, std::chrono::milliseconds stun_deadline = kIpv6StunDeadline,
            udp::endpoint resolver = udp::endpoint(boost::asio::ip::make_address("::1"), 53)) {
    bind_ipv6_probe_endpoints({.stun_servers = std::move(servers), .resolver = resolver, .stun_deadline = stun_deadline});
  }
  void run_stun_step() {
    boost::asio::io_context io;
    boost::asio::co_spawn(io, probe_public_ipv6_stun(), boost::asio::detached);
    io.run();
  }
  static vqx::Result<std::pair<udp::endpoint, std::string>, std::string> query_result(const std::string& server) {
    boost::asio::io_context io;
    std::optional<vqx::Result<std::pair<udp::endpoint, std::string>, std::string>> result;
    boost::asio::co_spawn(
        io, [&]() -> boost::asio::awaitable<void> { result.emplace(co_await query_stun_ipv6(server)); },
        boost::asio::detached);
    io.run();
    return std::move(*result);
  }
  std::optional<udp::endpoint> stored() {
    std::lock_guard lock(public_ipv6_cache().mutex);
    return public_ipv6_cache().address;
  }

  platform::testing::ManualClock clock_;
};

TEST_F(PublicIpv6Test, AProbeWithinSixtySecondsOfTheLastIsSkipped) {
  bind({});
  EXPECT_TRUE(probe_public_ipv6_local());
  clock_.advance(30s);
  EXPECT_FALSE(probe_public_ipv6_local());
  clock_.advance(31s);
  EXPECT_TRUE(probe_public_ipv6_local());
  // The loopback source address the resolver [::1] gives is no public one.
  EXPECT_EQ(stored(), std::nullopt);
}

TEST(PublicIpv6, OnlyTheGlobalUnicastRangeIsPublic) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"2001:db8::1", true}, {"2a00::1", true},   {"3fff::1", true},   {"fd00::1", false}, {"fe80::1", false},
      {"::1", false},        {"::", false},       {"ff02::1", false},  {"4000::1", false}, {"1fff::1", false},
      {"127.0.0.1", false}};
  for (const auto& [text, public_range] : cases) {
    EXPECT_EQ(is_public_ipv6(boost::asio::ip::make_address(text)), public_range) << text;
  }
}

TEST_F(PublicIpv6Test, TheStunAnswerReplacesTheLocalResultWithPortZero) {
  ScriptedStunServer silent(ScriptedStunServer::Answer::Silence);
  ScriptedStunServer answering(ScriptedStunServer::Answer::SourceAddress);
  bind({silent.address(), answering.address()});
  {
    std::lock_guard lock(public_ipv6_cache().mutex);
    public_ipv6_cache().address = udp::endpoint(boost::asio::ip::make_address("2001:db8::5"), 4321);
  }
  vqx::config::testing::LogCapture log({"libmarovane::common"});
  run_stun_step();
  EXPECT_EQ(stored(), udp::endpoint(boost::asio::ip::make_address("::1"), 0));
  EXPECT_THAT(log.texts(),
              ::testing::ElementsAre("Found public IPv6 address via STUN server " + answering.address() + ": [::1]:0"));
}

// No answer within the deadline (5 s on the daemon, shortened here): the queries are given up,
// the warning names the deadline, and an address found before stays.
TEST_F(PublicIpv6Test, ServersSilentUntilTheDeadlineLeaveTheAddressAsItWas) {
  EXPECT_EQ(default_ipv6_probe_endpoints().stun_deadline, 5000ms);
  ScriptedStunServer silent(ScriptedStunServer::Answer::Silence);
  bind({silent.address(), silent.address()}, 300ms);
  const udp::endpoint earlier(boost::asio::ip::make_address("2001:db8::5"), 4321);
  {
    std::lock_guard lock(public_ipv6_cache().mutex);
    public_ipv6_cache().address = earlier;
  }
  vqx::config::testing::LogCapture log({"libmarovane::common"});
  const auto started = std::chrono::steady_clock::now();
  run_stun_step();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "waited for the queries' own limit";
  EXPECT_THAT(log.problems(), ::testing::ElementsAre("No STUN server answered for IPv6 within 300ms"));
  EXPECT_EQ(stored(), earlier);
}

// A local step that cannot even make its socket's route is warned about, and the STUN step still
// runs after it.
TEST_F(PublicIpv6Test, ALocalStepThatFailsIsWarnedAboutAndTheStunStepStillRuns) {
  ScriptedStunServer answering(ScriptedStunServer::Answer::SourceAddress);
  // A link-local resolver without its interface: no socket can be connected to it.
  bind({answering.address()}, kIpv6StunDeadline, udp::endpoint(boost::asio::ip::make_address("fe80::1"), 53));
  vqx::config::testing::LogCapture log({"libmarovane::common"});
  run_public_ipv6_probe();
  const auto problems = log.problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], ::testing::StartsWith("Failed to bind IPv6 socket: "));
  EXPECT_GT(problems[0].size(), std::string("Failed to bind IPv6 socket: ").size()) << "the system's reason";
  EXPECT_EQ(stored(), udp::endpoint(boost::asio::ip::make_address("::1"), 0));
}

TEST_F(PublicIpv6Test, AnIpv4AnswerLeavesTheRace) {
  ScriptedStunServer ipv4(ScriptedStunServer::Answer::Ipv4Address);
  bind({ipv4.address(), "127.0.0.1:3478"});
  vqx::config::testing::LogCapture log({"libmarovane::common"});
  run_stun_step();
  EXPECT_EQ(stored(), std::nullopt);
  const auto problems = log.problems();
  ASSERT_EQ(problems.size(), 1u);
  // Only the failure that came last is told.
  EXPECT_THAT(problems[0], ::testing::StartsWith("Failed to get public IPv6 address: "));

  auto alone = query_result(ipv4.address());
  ASSERT_FALSE(alone.ok());
  EXPECT_EQ(alone.error(), "STUN server returned non-IPv6 address: 192.0.2.7:3478");
  EXPECT_EQ(query_result("127.0.0.1:3478").error(), "Failed to resolve STUN ipv6 server address: 127.0.0.1:3478");
}

}  // namespace
}  // namespace marovane::common
