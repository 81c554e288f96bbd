// The "ice-servers" option read into ICE servers: the three entry forms, the skipped entries
// with and without a warning, credentials, and the built-in STUN entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqx_common/testing/log_capture.h"
#include "webrtc/ice_servers.h"

namespace vqx::webrtc {
namespace {

using config::testing::LogCapture;
using ::testing::ElementsAre;

const IceServer kBuiltin = builtin_stun_entry();

IceServer server(std::string url, std::string username = "", std::string credential = "") {
  return IceServer{{std::move(url)}, std::move(username), std::move(credential)};
}

TEST(IceServers, BuiltInEntryHoldsFourStunServersInPortOrder) {
  const auto& urls = default_ice_servers();
  ASSERT_EQ(urls.size(), 4u);
  const char* ports[] = {":3478", ":19302", ":3478", ":443"};
  for (std::size_t i = 0; i < urls.size(); ++i) {
    EXPECT_TRUE(urls[i].starts_with("stun:")) << urls[i];
    EXPECT_TRUE(urls[i].ends_with(ports[i])) << urls[i];
  }
  EXPECT_EQ(kBuiltin.urls, urls);
  EXPECT_TRUE(kBuiltin.username.empty() && kBuiltin.credential.empty());
}

TEST(IceServers, EntriesAndWhatTheyBecome) {
  struct Case {
    std::string option;
    std::vector<IceServer> expected;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"", {kBuiltin}, {}},
      {" , ,", {kBuiltin}, {}},
      {"stun:stun.example.org", {server("stun:stun.example.org:3478")}, {}},
      {"turn://alice:secret@relay.example.org",
       {kBuiltin, server("turn:relay.example.org:3478", "alice", "secret")},
       {}},
      // Unicode white space around an entry goes.
      {"\xE2\x80\x83stuns:stun.example.org:5349\xC2\xA0", {server("stuns:stun.example.org:5349")}, {}},
      {"stun:[2001:db8::1]:5349", {server("stun:[2001:db8::1]:5349")}, {}},
      {"stun:[2001:db8::1]:x", {server("stun:[2001:db8::1]:3478")}, {}},
      {"stun:[2001:db8::1]", {server("stun:[2001:db8::1]:3478")}, {}},
      {"stun:[2001:db8::1", {kBuiltin}, {}},
      {"stun:2001:db8::1", {kBuiltin}, {"Ignoring ICE server 2001:db8::1: bracket IPv6 literals as [addr]:port"}},
      {"stun:stun.example.org:", {kBuiltin}, {"Ignoring ICE server stun.example.org:: invalid port"}},
      {"stun:stun.example.org:70000", {kBuiltin}, {"Ignoring ICE server stun.example.org:70000: invalid port"}},
      {"stun:stun.example.org:+80", {server("stun:stun.example.org:80")}, {}},
      {"turn:relay.example.org:3478",
       {kBuiltin},
       {"Ignoring TURN server without credentials: turn:relay.example.org:3478 (use turn://user:pass@host:port)"}},
      {"turns://bob@relay.example.org:5349",
       {kBuiltin},
       {"Ignoring TURN server without credentials: turns:relay.example.org:5349 (use turns://user:pass@host:port)"}},
      // The transport parameter and a fragment are dropped.
      {"turns://bob:pw@relay.example.org:5349?transport=tcp",
       {kBuiltin, server("turns:relay.example.org:5349", "bob", "pw")},
       {}},
      {"stun:stun.example.org:3478?transport=udp#x", {server("stun:stun.example.org:3478")}, {}},
      {"turn://us%40er:p%3Ass@[2001:db8::2]:3479", {kBuiltin, server("turn:[2001:db8::2]:3479", "us@er", "p:ss")}, {}},
      {"turn://u:%FF@relay.example.org", {kBuiltin, server("turn:relay.example.org:3478", "u", "\xEF\xBF\xBD")}, {}},
      // Not a URL, another scheme, a port out of range in the authority form: silently skipped.
      {"stun.example.org:3478,http://stun.example.org,turn://a:b@relay.example.org:99999", {kBuiltin}, {}},
      // Order is kept, and any STUN entry keeps the built-in one out.
      {"turn://a:b@r1.example.org, stun:s1.example.org:1",
       {server("turn:r1.example.org:3478", "a", "b"), server("stun:s1.example.org:1")},
       {}},
  };
  for (const Case& c : cases) {
    LogCapture log({"vqx_common::webrtc"});
    EXPECT_EQ(parse_ice_servers(c.option), c.expected) << c.option;
    EXPECT_EQ(log.problems(), c.warnings) << c.option;
  }
}

TEST(IceServers, WarningsLeaveTheUserInformationOut) {
  LogCapture log({"vqx_common::webrtc"});
  EXPECT_EQ(parse_ice_servers("stun:user:secret@host:1:2"), std::vector<IceServer>{kBuiltin});
  EXPECT_THAT(log.problems(), ElementsAre("Ignoring ICE server host:1:2: bracket IPv6 literals as [addr]:port"));
}

}  // namespace
}  // namespace vqx::webrtc
