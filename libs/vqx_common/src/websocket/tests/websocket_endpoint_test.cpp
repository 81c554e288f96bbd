// The dial URL of a target: ports and paths by the form of the target, the front end's own
// port for the configured servers only, and the throttled warning for an unusable one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "config/config.h"
#include "config/log_throttle.h"
#include "config/rendezvous.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "websocket/websocket_endpoint.h"

namespace vqx::websocket {
namespace {

using config::Config;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeClock final : public config::MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

class WebSocketEndpointTest : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    config::set_monotonic_clock(&clock_);
    // The rendezvous server is a host name on the default port.
    Config::set_option("custom-rendezvous-server", "rs.example.net");
    Config::set_option("allow-websocket", "Y");
  }
  void TearDown() override {
    config::set_monotonic_clock(nullptr);
    ConfigTestHome::TearDown();
  }
  FakeClock clock_;
};

TEST(ParseHostPort, SplitsAtTheOneColonOrAtBracketColon) {
  using Split = std::optional<std::pair<std::string, std::int32_t>>;
  const std::pair<std::string, Split> cases[] = {
      {"example.net:21116", Split({"example.net", 21116})},
      {"[2001:db8::1]:443", Split({"[2001:db8::1]", 443})},
      {"cafe:8080", Split({"cafe", 8080})},  // a host name, though the letters are hexadecimal
      {"host:+80", Split({"host", 80})},
      {"2001:db8::1", std::nullopt},
      {"no-port", std::nullopt},
      {"a:b:1", std::nullopt},
      {"host:0", std::nullopt},
      {"host:-5", std::nullopt},
      {"host:x", std::nullopt},
      {"host:99999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_host_port(text), expected) << text;
}

TEST_F(WebSocketEndpointTest, MapsTargetsByTheirForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"192.0.2.1:21116", "ws://192.0.2.1:21118"},
      {"192.0.2.1:21115", "ws://192.0.2.1:21118"},
      {"192.0.2.1:21117", "ws://192.0.2.1:21119"},
      {"[2001:db8::1]:21116", "ws://[2001:db8::1]:21118"},
      {"2001:db8::1", "2001:db8::1"},
      {"rs.example.net:21116", "ws://rs.example.net/ws/id"},
      {"rs.example.net:21115", "ws://rs.example.net/ws/id"},
      {"relay.example.net:21117", "ws://relay.example.net/ws/relay"},
      {"cafe:21116", "ws://cafe/ws/id"},  // a host name, not an IPv6 address
      {"no-port", "no-port"},
      {"a:b:21116", "a:b:21116"},
      {"host:0", "host:0"},
      {"host:-1", "host:-1"},
      {"", ""},
      {"ws://h:1/x", "ws://h:1/x"},
      {"wss://h/ws/id", "wss://h/ws/id"},
  };
  for (const auto& [target, expected] : cases) EXPECT_EQ(websocket_endpoint(target), expected) << target;

  Config::set_option("api-server", "https://api.example.net");
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "wss://rs.example.net/ws/id");
  EXPECT_EQ(websocket_endpoint("192.0.2.1:21116"), "ws://192.0.2.1:21118");  // never TLS for an address

  // The rendezvous port comes from the configured server.
  Config::set_option("custom-rendezvous-server", "rs.example.net:30000");
  EXPECT_EQ(websocket_endpoint("192.0.2.1:29999"), "ws://192.0.2.1:30002");
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "wss://rs.example.net/ws/relay");
}

TEST_F(WebSocketEndpointTest, OffOrUnreadableTargetsStayAsTheyAre) {
  for (const std::string value : {"", "N", "y", "YES"}) {
    Config::set_option("allow-websocket", value);
    EXPECT_EQ(websocket_endpoint("192.0.2.1:21116"), "192.0.2.1:21116") << value;
  }
}

TEST_F(WebSocketEndpointTest, FrontEndPortOnlyForConfiguredServers) {
  config::testing::LogCapture log({"vqx_common::websocket"});
  Config::set_option("websocket-port", "8443");
  EXPECT_EQ(websocket_endpoint("RS.Example.NET:21116"), "ws://RS.Example.NET:8443/ws/id");
  EXPECT_EQ(websocket_endpoint("other.example.net:21116"), "ws://other.example.net/ws/id");
  Config::set_option("relay-server", "relay.example.net:21117");
  EXPECT_EQ(websocket_endpoint("relay.example.net:21117"), "ws://relay.example.net:8443/ws/relay");
  config::rendezvous_server_override().set("override.example.net");
  config::brand_rendezvous_server().set("brand.example.net:21116");
  EXPECT_EQ(websocket_endpoint("override.example.net:21116"), "ws://override.example.net:8443/ws/id");
  EXPECT_EQ(websocket_endpoint("brand.example.net:21116"), "ws://brand.example.net:8443/ws/id");
  config::rendezvous_server_override().set("");
  config::brand_rendezvous_server().set("");
  Config::set_option("websocket-port", "+443");
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "ws://rs.example.net:443/ws/id");

  // An unusable value on an unconfigured host is not even looked at.
  Config::set_option("websocket-port", "0");
  EXPECT_EQ(websocket_endpoint("other.example.net:21116"), "ws://other.example.net/ws/id");
  EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(WebSocketEndpointTest, UnusablePortIsWarnedAtMostOncePerMinuteWithTheCount) {
  config::testing::LogCapture log({"vqx_common::websocket"});
  Config::set_option("websocket-port", "0");
  // Let through whatever earlier cases counted, so this case starts from a fresh count.
  clock_.advance(std::chrono::seconds(61));
  websocket_endpoint("rs.example.net:21116");
  log.clear();

  clock_.advance(std::chrono::seconds(61));
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "ws://rs.example.net/ws/id");
  Config::set_option("websocket-port", "70000");
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "ws://rs.example.net/ws/id");
  Config::set_option("websocket-port", "-1");
  clock_.advance(std::chrono::seconds(59));
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "ws://rs.example.net/ws/id");
  Config::set_option("websocket-port", "port");
  clock_.advance(std::chrono::seconds(1));
  EXPECT_EQ(websocket_endpoint("rs.example.net:21116"), "ws://rs.example.net/ws/id");
  EXPECT_THAT(log.texts(), ElementsAre("Ignoring invalid websocket-port: 0", "Ignoring invalid websocket-port: port (x3)"));
}

}  // namespace
}  // namespace vqx::websocket
