#include "url/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vqx::url {
namespace {

// Serialisations the standard gives for absolute URLs of the kinds the settings use.
TEST(Url, SerialisesAsTheStandardDoes) {
  struct Case {
    std::string input;
    std::string href;
  };
  const std::vector<Case> cases = {
      {"HTTP://Proxy.EXAMPLE.com:3128/a/b?q#f", "http://proxy.example.com:3128/a/b?q#f"},
      {"http://host:80", "http://host/"},
      {"https://[2001:DB8:0:0:0:0:0:1]:8443", "https://[2001:db8::1]:8443/"},
      {"http://0x7f.1:8080", "http://127.0.0.1:8080/"},
      {"http://us%20er:p%40ss@host", "http://us%20er:p%40ss@host/"},
      {"http://a b:c@host", "http://a%20b:c@host/"},
      {"socks5://Host.Example:1080", "socks5://Host.Example:1080"},
      {"socks5://10.0.0.1", "socks5://10.0.0.1"},
      {"socks5://[::1]:1080", "socks5://[::1]:1080"},
      {"Cafe.Example:8080", "cafe.example:8080"},
      {"  \thttp://h\nost/  ", "http://host/"},
      {"http:\\\\host\\p", "http://host/p"},
      {"http://host/a/./b/../c/%2E%2e/d/.", "http://host/a/d/"},
      {"http://host/a/..", "http://host/"},
      {"socks5://host/x/../y", "socks5://host/y"},
      {"foo:/a/../b", "foo:/b"},
  };
  for (const auto& c : cases) {
    const auto url = parse(c.input);
    ASSERT_TRUE(url.ok()) << c.input;
    EXPECT_EQ(url->serialize(), c.href) << c.input;
  }
}

TEST(Url, ReportsTheKindOfEachFailure) {
  struct Case {
    std::string input;
    UrlErrorKind kind;
  };
  const std::vector<Case> cases = {
      {"10.0.0.1:1080", UrlErrorKind::RelativeUrlWithoutBase},
      {"[::1]:1080", UrlErrorKind::RelativeUrlWithoutBase},
      {"my_host:1080", UrlErrorKind::RelativeUrlWithoutBase},
      {"http://", UrlErrorKind::EmptyHost},
      {"http://user@", UrlErrorKind::EmptyHost},
      {"http://host:99999", UrlErrorKind::InvalidPort},
      {"http://host:8o", UrlErrorKind::InvalidPort},
      {"http://1.2.3.256", UrlErrorKind::InvalidIpv4Address},
      {"http://[1::2::3]", UrlErrorKind::InvalidIpv6Address},
      {"http://ho%25st", UrlErrorKind::InvalidDomainCharacter},
      {"socks5://a<b", UrlErrorKind::InvalidDomainCharacter},
      {"http://h\xc3\xa9.example", UrlErrorKind::IdnaError},
  };
  for (const auto& c : cases) {
    const auto url = parse(c.input);
    ASSERT_FALSE(url.ok()) << c.input;
    EXPECT_EQ(url.error(), c.kind) << c.input;
  }
  EXPECT_EQ(describe(UrlErrorKind::EmptyHost), "empty host");
}

TEST(Url, KeepsPartsApart) {
  const auto opaque = parse("cafe.example:8080");
  ASSERT_TRUE(opaque.ok());
  EXPECT_FALSE(opaque->host.has_value());
  EXPECT_EQ(opaque->path, "8080");

  const auto socks = parse("socks5://u:p%3A@10.0.0.1:1081");
  ASSERT_TRUE(socks.ok());
  EXPECT_EQ(socks->host->type, Host::Type::Opaque);  // no IPv4 reading outside the special schemes
  EXPECT_EQ(socks->username, "u");
  EXPECT_EQ(socks->password, "p%3A");
  EXPECT_EQ(socks->port, 1081);

  const auto v6 = parse("https://[::ffff:1.2.3.4]:8443");
  ASSERT_TRUE(v6.ok());
  EXPECT_EQ(v6->host->name(), "::ffff:102:304");
}

}  // namespace
}  // namespace vqx::url
