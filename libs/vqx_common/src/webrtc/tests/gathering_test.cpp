// What this side offers as its own candidates over GStreamer's webrtcbin: host candidates of the
// gathering address when every kind is allowed; none when only relayed ones are and no TURN
// server is known; and none of a link-local IPv6 address, which the candidate filter leaves out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <netinet/in.h>

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/address_v6.hpp>

#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/spawn_setup.h"
#include "webrtc/tests/loopback_fixture.h"

namespace vqx::webrtc {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class GatheringTest : public testing::LoopbackPeersTest {
 protected:
  void SetUp() override {
    LoopbackPeersTest::SetUp();
    set_peer_timing_for_testing(testing::quick_timing());
  }
  // Every candidate an offering side gathers, until its gathering ends.
  std::vector<std::string> gathered(bool relay_only) {
    std::vector<std::string> candidates;
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      auto offer = tcp::testing::value_or_throw(co_await spawn_webrtc_setup("webrtc://", 0, relay_only));
      while (auto candidate = co_await offer.next_local_candidate()) candidates.push_back(*candidate);
      (void)offer.peer()->close();
    }());
    return candidates;
  }
};

// A link-local IPv6 address of one of this machine's interfaces, as libnice names it; none when
// the machine has none.
std::optional<std::string> link_local_address() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::optional<std::string> found;
  for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET6) continue;
    const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
    if (!IN6_IS_ADDR_LINKLOCAL(&address->sin6_addr)) continue;
    boost::asio::ip::address_v6::bytes_type bytes;
    std::copy(std::begin(address->sin6_addr.s6_addr), std::end(address->sin6_addr.s6_addr), bytes.begin());
    found = boost::asio::ip::address_v6(bytes).to_string();
  }
  ::freeifaddrs(list);
  return found;
}

TEST_F(GatheringTest, RelayedCandidatesOnlyGiveNoneWithoutATurnServer) {
  const std::vector<std::string> every_kind = gathered(false);
  ASSERT_THAT(every_kind, Not(IsEmpty()));
  EXPECT_THAT(every_kind, Each(HasSubstr(" 127.0.0.1 ")));
  EXPECT_THAT(every_kind, Each(HasSubstr(" typ host")));
  EXPECT_THAT(gathered(true), IsEmpty());
}

// Gathered beside 127.0.0.1, whose candidates come: alone, a link-local address's gathering may
// end before the stack listens for its end, which then never comes.
TEST_F(GatheringTest, ALinkLocalAddressGivesNoCandidate) {
  const std::optional<std::string> address = link_local_address();
  if (!address) GTEST_SKIP() << "this machine has no link-local IPv6 address";
  set_ice_gathering_addresses_for_testing({"127.0.0.1", *address});
  const std::vector<std::string> candidates = gathered(false);
  ASSERT_THAT(candidates, Not(IsEmpty()));
  EXPECT_THAT(candidates, Each(HasSubstr(" 127.0.0.1 "))) << *address;
}

}  // namespace
}  // namespace vqx::webrtc
