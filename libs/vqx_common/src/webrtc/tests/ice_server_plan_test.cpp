// Which ICE servers webrtcbin is given: the first STUN server and every TURN server; what it
// cannot use is named, and the built-in public servers are marked as standing in for each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webrtc/gst/ice_server_plan.h"

namespace vqx::webrtc::gst {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

MATCHER_P3(LeftOut, url, reason, builtin, "") {
  return arg.url == url && arg.reason == reason && arg.builtin == builtin;
}

TEST(GstIceServers, FirstStunAndEveryTurnServer) {
  const GstIceServers plan = plan_gst_ice_servers({{{"stuns:s0.example.org:5349"}, "", ""},
                                                  {{"stun:s1.example.org:3478"}, "", ""},
                                                  {{"turn:t1.example.org:3478"}, "us@er", "p:ss"},
                                                  {{"stun:s2.example.org:3478"}, "", ""},
                                                  {{"turns:t2.example.org:5349"}, "u", "p"}});
  EXPECT_EQ(plan.stun_uri, "stun://s1.example.org:3478");
  EXPECT_THAT(plan.turn_servers,
              ElementsAre(Field(&GstIceServers::Turn::uri, "turn://us%40er:p%3Ass@t1.example.org:3478"),
                          Field(&GstIceServers::Turn::uri, "turns://u:p@t2.example.org:5349")));
  EXPECT_EQ(plan.turn_servers[0].url, "turn:t1.example.org:3478");
  EXPECT_THAT(plan.left_out,
              ElementsAre(LeftOut("stuns:s0.example.org:5349", "the WebRTC stack has no STUN over TLS", false),
                          LeftOut("stun:s2.example.org:3478",
                                  "the WebRTC stack asks one STUN server only, stun:s1.example.org:3478", false)));
}

TEST(GstIceServers, TheBuiltInServersStandInForEachOther) {
  const IceServer builtin = builtin_stun_entry();
  const GstIceServers plan = plan_gst_ice_servers({builtin});
  EXPECT_EQ(plan.stun_uri, "stun://" + builtin.urls[0].substr(5));
  ASSERT_EQ(plan.left_out.size(), builtin.urls.size() - 1);
  for (const auto& left_out : plan.left_out) EXPECT_TRUE(left_out.builtin) << left_out.url;
  EXPECT_THAT(plan.turn_servers, IsEmpty());
}

TEST(GstIceServers, StunOverTlsAloneLeavesNoStunServer) {
  const GstIceServers plan = plan_gst_ice_servers({{{"stuns:s0.example.org:5349"}, "", ""}});
  EXPECT_EQ(plan.stun_uri, std::nullopt);
  EXPECT_THAT(plan.left_out, ElementsAre(LeftOut("stuns:s0.example.org:5349", "the WebRTC stack has no STUN over TLS", false)));
}

}  // namespace
}  // namespace vqx::webrtc::gst
