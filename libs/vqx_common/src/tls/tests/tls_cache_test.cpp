#include "tls/tls_cache.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::tls {
namespace {

class TlsCache : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    clear_tls_caches();
  }
  void TearDown() override {
    clear_tls_caches();
    ConfigTestHome::TearDown();
  }
  static void allow_insecure(bool on) { config::Config::set_option("allow-insecure-tls-fallback", on ? "Y" : ""); }
};

TEST_F(TlsCache, KeysAreTheAuthority) {
  EXPECT_EQ(tls_cache_key("wss://user:pw@Host.example:8443/ws/id?key=1"), "Host.example:8443");
  EXPECT_EQ(tls_cache_key("H:443/path"), "H:443");
  EXPECT_EQ(tls_cache_key("https://a@b@h?x"), "h");
  EXPECT_EQ(tls_cache_key("https://h"), "h");
}

TEST_F(TlsCache, RemembersPerServerAcrossSchemes) {
  EXPECT_EQ(cached_tls_type("ws://h:80"), TlsType::Plain);
  EXPECT_EQ(cached_tls_type("http://h"), TlsType::Plain);
  EXPECT_EQ(cached_tls_type("wss://h:443"), std::nullopt);

  remember_tls_choice("wss://user:pw@h:443/ws/id", TlsType::SystemTls, false);
  EXPECT_EQ(cached_tls_type("wss://h:443"), TlsType::SystemTls);
  EXPECT_EQ(cached_tls_type("wss://H:443"), std::nullopt);  // letter case counts
  allow_insecure(true);
  EXPECT_EQ(cached_accept_invalid_cert("https://h:443"), false);
  EXPECT_EQ(cached_accept_invalid_cert("https://other:443"), std::nullopt);  // undecided

  // Plain URLs are never remembered.
  remember_tls_choice("ws://plain:80", TlsType::PortableTls, true);
  remember_tls_choice("http://plain:80", TlsType::PortableTls, true);
  EXPECT_EQ(cached_tls_type("wss://plain:80"), std::nullopt);
  EXPECT_EQ(cached_accept_invalid_cert("wss://plain:80"), std::nullopt);
}

TEST_F(TlsCache, AcceptInvalidIsFalseUnlessTheOptionIsOn) {
  remember_tls_choice("https://p:443", TlsType::PortableTls, true);
  EXPECT_EQ(cached_accept_invalid_cert("https://p:443"), false);
  EXPECT_EQ(cached_accept_invalid_cert("https://unknown:443"), false);
  allow_insecure(true);
  EXPECT_EQ(cached_accept_invalid_cert("https://p:443"), true);
  EXPECT_EQ(cached_accept_invalid_cert("http://p:443"), false);
  config::Config::set_option("allow-insecure-tls-fallback", "y");
  EXPECT_EQ(cached_accept_invalid_cert("https://p:443"), false);
}

TEST_F(TlsCache, ClearForgetsBoth) {
  allow_insecure(true);
  remember_tls_choice("https://p:443", TlsType::PortableTls, true);
  clear_tls_caches();
  EXPECT_EQ(cached_tls_type("https://p:443"), std::nullopt);
  EXPECT_EQ(cached_accept_invalid_cert("https://p:443"), std::nullopt);
}

}  // namespace
}  // namespace vqx::tls
