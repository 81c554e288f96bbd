#include "socket_client/address_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vqx::socket_client {
namespace {

TEST(OffsetPort, MovesThePortOfHostPortTexts) {
  struct Case {
    std::string text;
    std::int32_t offset;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"10.0.0.1:21116", -1, "10.0.0.1:21115"},
      {"rs.example.com:21116", 2, "rs.example.com:21118"},
      {"[2001:db8::5]:21116", 1, "[2001:db8::5]:21117"},
      {"cafe:8080", 1, "cafe:8081"},  // one colon: a host and a port, not an IPv6 address
      {"beef:21116", -1, "beef:21115"},
      {"rs.example.com:65535", 1, "rs.example.com:65536"},  // written even beyond the port range
      {"rs.example.com", 1, "rs.example.com"},
      {"2001:db8::5", 1, "2001:db8::5"},
      {"10.0.0.1:0", 1, "10.0.0.1:0"},
      {"10.0.0.1:-5", 1, "10.0.0.1:-5"},
      {"10.0.0.1:port", 1, "10.0.0.1:port"},
      {"[::1]:21116", 1, "[::1]:21116"},
  };
  for (const auto& c : cases) EXPECT_EQ(offset_port(c.text, c.offset), c.expected) << c.text;
}

TEST(IsIpv6Literal, NeedsTwoColons) {
  for (const char* text : {"2001:db8::5", "fe80::1", "[2001:db8::5]:21116", "a:b:c"}) {
    EXPECT_TRUE(is_ipv6_literal(text)) << text;
  }
  for (const char* text : {"cafe:8080", "[cafe:1]:80", "10.0.0.1:80", "::1", "[::1]:80", "host:80", ""}) {
    EXPECT_FALSE(is_ipv6_literal(text)) << text;
  }
}

TEST(IsIpv6Literal, TheCasesOfTheDefaultPortRule) {
  for (const char* text : {"fe80::1", "[fe80::1]:5", "1:2:3:4:5:6:7:8", "[a::b]:443"}) {
    EXPECT_TRUE(is_ipv6_literal(text)) << text;
  }
  // A leading colon, a dot, other characters, or a bracket form without its port never match.
  for (const char* text : {":1::2", "::ffff:1.2.3.4", "fe80::1%en0", "[fe80::1]", "[fe80::1]:", "1.2.3.4", "g::1"}) {
    EXPECT_FALSE(is_ipv6_literal(text)) << text;
  }
}

TEST(HostWithDefaultPort, AddsThePortOnlyWhereNoneIsNamed) {
  const std::pair<std::string, std::string> cases[] = {
      {"fe80::1", "[fe80::1]:21116"},
      {"[fe80::1]:5", "[fe80::1]:5"},
      {"myserver", "myserver:21116"},
      {"myserver:80", "myserver:80"},
      {"::1", "::1"},                // no match (leading colon), and it has a colon
      {"1.2.3.4", "1.2.3.4:21116"},
      {"cafe:8080", "cafe:8080"},    // one colon: a host and its port, not an address
      {"", ":21116"},
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(host_with_default_port(host, 21116), expected) << host;
}

}  // namespace
}  // namespace vqx::socket_client
