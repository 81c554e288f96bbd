#include "proxy/proxy_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vqx::proxy {
namespace {

using Endpoint = asio::ip::tcp::endpoint;

Endpoint endpoint(const char* address, unsigned short port) { return {asio::ip::make_address(address), port}; }

TEST(ProxyScheme, ParsesEachFormOfTheSetting) {
  struct Case {
    std::string text;
    ProxyScheme::Value expected;
    std::string host_port;
    std::string host_name;
  };
  const std::vector<Case> cases = {
      {"10.0.0.1:1080", ProxyScheme::Socks5{endpoint("10.0.0.1", 1080), {}}, "10.0.0.1:1080", "10.0.0.1"},
      {"10.0.0.1", ProxyScheme::Socks5{endpoint("10.0.0.1", 1080), {}}, "10.0.0.1:1080", "10.0.0.1"},
      {"[::1]:1080", ProxyScheme::Socks5{endpoint("::1", 1080), {}}, "[::1]:1080", "::1"},
      {"socks5://localhost:1081", ProxyScheme::Socks5{endpoint("127.0.0.1", 1081), {}}, "127.0.0.1:1081", "127.0.0.1"},
      {"HTTP://Proxy.EXAMPLE.com:3128/path", ProxyScheme::Http{"proxy.example.com:3128", {}}, "proxy.example.com:3128",
       "proxy.example.com"},
      {"http://proxy.example.com:80", ProxyScheme::Http{"proxy.example.com", {}}, "proxy.example.com:80",
       "proxy.example.com"},
      {"https://[2001:db8::1]:8443", ProxyScheme::Https{"[2001:db8::1]:8443", {}}, "[2001:db8::1]:8443", "2001:db8::1"},
      {"https://proxy.example.com", ProxyScheme::Https{"proxy.example.com", {}}, "proxy.example.com:443",
       "proxy.example.com"},
      {"http://us%20er:p%3Ass@proxy.example.com:3128", ProxyScheme::Http{"proxy.example.com:3128", ProxyAuth{"us%20er", "p%3Ass"}},
       "proxy.example.com:3128", "proxy.example.com"},
      {"http://user@proxy.example.com:3128", ProxyScheme::Http{"proxy.example.com:3128", {}}, "proxy.example.com:3128",
       "proxy.example.com"},
      {"socks5://:secret@127.0.0.1:1080", ProxyScheme::Socks5{endpoint("127.0.0.1", 1080), ProxyAuth{"", "secret"}},
       "127.0.0.1:1080", "127.0.0.1"},
  };
  for (const auto& c : cases) {
    const auto proxy = Proxy::parse(c.text, 3000);
    ASSERT_TRUE(proxy.ok()) << c.text << ": " << proxy.error().message();
    EXPECT_EQ(proxy->timeout_ms, 3000u);
    const auto& value = proxy->scheme.value();
    ASSERT_EQ(value.index(), c.expected.index()) << c.text;
    std::visit(
        [&](const auto& expected) {
          const auto& got = std::get<std::decay_t<decltype(expected)>>(value);
          EXPECT_EQ(got.address, expected.address) << c.text;
          EXPECT_EQ(got.auth, expected.auth) << c.text;
        },
        c.expected);
    EXPECT_EQ(*proxy->scheme.host_port(), c.host_port) << c.text;
    EXPECT_EQ(*proxy->scheme.host_name(), c.host_name) << c.text;
  }
}

TEST(ProxyScheme, RefusesWhatNamesNoUsableProxy) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Proxy.Example:8080", "The url is error: proxy.example:8080"},
      {"localhost:1080", "The url is error: localhost:1080"},
      {"socks5h://127.0.0.1:1080", "The url is error: socks5h"},
      {"socks4a://127.0.0.1:1080", "The url is error: socks4a"},
      {"ftp://127.0.0.1", "The url is error: ftp"},
      // User information never reaches the text.
      {"user:pass@host:1080", "The url is error: host:1080"},
      {"10.0.0.1:99999", "The url parse error: invalid port number"},
      {"[::1", "The url parse error: invalid IPv6 address"},
  };
  for (const auto& c : cases) {
    const auto proxy = Proxy::parse(c.text, 1000);
    ASSERT_FALSE(proxy.ok()) << c.text;
    EXPECT_EQ(proxy.error().message(), c.message);
  }
  // The same host and port with the scheme are a SOCKS5 proxy (resolved from the hosts file).
  EXPECT_TRUE(Proxy::parse("socks5://localhost:8080", 1000).ok());
}

TEST(ProxyScheme, SetAuthReplacesTheCredentialsOfAnyVariant) {
  auto proxy = Proxy::parse("http://a:b@127.0.0.1:3128", 1000);
  ASSERT_TRUE(proxy.ok());
  EXPECT_EQ(proxy->scheme.auth(), (ProxyAuth{"a", "b"}));
  proxy->scheme.set_auth("user", "pa:ss");
  EXPECT_EQ(proxy->scheme.auth(), (ProxyAuth{"user", "pa:ss"}));
}

TEST(ProxyScheme, ServerAddressOfEachVariant) {
  EXPECT_EQ(*Proxy::parse("http://127.0.0.1", 1).value().server_addr(), endpoint("127.0.0.1", 80));
  EXPECT_EQ(*Proxy::parse("https://[::1]", 1).value().server_addr(), endpoint("::1", 443));
  EXPECT_EQ(*Proxy::parse("http://localhost:3128", 1).value().server_addr(), endpoint("127.0.0.1", 3128));
  EXPECT_EQ(*Proxy::parse("127.0.0.2:1", 1).value().server_addr(), endpoint("127.0.0.2", 1));
}

TEST(ProxyScheme, WithoutUserinfoDropsUpToTheLastAt) {
  EXPECT_EQ(without_userinfo("user:p@ss@host:1080"), "host:1080");
  EXPECT_EQ(without_userinfo("host:1080"), "host:1080");
}

}  // namespace
}  // namespace vqx::proxy
