#include "common/account_server/api_address.h"

#include <gtest/gtest.h>

#include "common/account_server/shared_options.h"
#include "config/config.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "orlena_brand/brand_profile.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::common {
namespace {

using vqx::config::Config;

class ApiAddressTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    reset_shared_options_for_tests();
  }
  void TearDown() override {
    reset_shared_options_for_tests();
    vqx::config::brand_rendezvous_server().set("");
    ConfigTestHome::TearDown();
  }

  // A fresh process's view with these options.
  void with_options(const std::string& api, const std::string& custom) {
    reset_shared_options_for_tests();
    Config::set_option("api-server", api);
    Config::set_option("custom-rendezvous-server", custom);
  }
};

TEST_F(ApiAddressTest, TheAddressFromTheOptionsTheRendezvousHostOrTheBrand) {
  struct Case {
    std::string api;
    std::string custom;
    std::string brand_host;
    std::string builtin_https_port;  // "allow-https-21114"
    std::string expected;
  };
  const std::string brand_default = brand::build_brand_profile().api_server;
  const std::vector<Case> cases = {
      {"https://192.0.2.9:21114/", "", "", "", "https://192.0.2.9"},
      {"https://192.0.2.9:21114/", "", "", "Y", "https://192.0.2.9:21114"},
      {"http://192.0.2.9:21114", "", "", "", "http://192.0.2.9:21114"},
      {"https://192.0.2.9//", "", "", "", "https://192.0.2.9/"},
      {"https://api.example.net", "192.0.2.7", "", "", "https://api.example.net"},
      {"", "192.0.2.7", "", "", "http://192.0.2.7:21114"},
      {"", "192.0.2.7:21116", "", "", "http://192.0.2.7:21114"},
      {"", "192.0.2.7:30000", "", "", "http://192.0.2.7:29998"},
      {"", "2001:db8::7", "", "", "http://[2001:db8::7]:21114"},
      {"", "[2001:db8::7]:21116", "", "", "http://[2001:db8::7]:21114"},
      // One colon is a port, even after hexadecimal digits only.
      {"", "cafe:8080", "", "", "http://cafe:8078"},
      {"", "", "rs.brand.example", "", "http://rs.brand.example:21114"},
      {"", "", "", "", brand_default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.api + " | " + c.custom + " | " + c.brand_host);
    with_options(c.api, c.custom);
    vqx::config::brand_rendezvous_server().set(c.brand_host);
    vqx::config::builtin_settings().set("allow-https-21114", c.builtin_https_port);
    EXPECT_EQ(account_server_address(), c.expected);
  }
}

TEST_F(ApiAddressTest, RegisterDeviceOffMeansNoAccountServer) {
  vqx::config::builtin_settings().set("register-device", "N");
  with_options("https://api.example.net", "192.0.2.7");
  EXPECT_EQ(account_server_address(), "");
  EXPECT_FALSE(is_tcp_proxy_eligible("https://api.example.net/api/x"));
}

TEST_F(ApiAddressTest, OnlyRequestsToTheOwnAccountServerMayGoThroughTheRendezvousServer) {
  struct Case {
    std::string api;
    std::string url;
    bool eligible;
  };
  const std::string public_api = "https://api." + brand::build_brand_profile().public_domain;
  const std::vector<Case> cases = {
      {"http://192.0.2.9:21114", "http://192.0.2.9:21114/api/switch-grant", true},
      {"http://192.0.2.9:21114", "https://192.0.2.9/other", true},  // scheme, port and path aside
      {"http://API.Example.net", "http://api.example.NET/x", true},
      {"http://192.0.2.9:21114", "http://192.0.2.10:21114/x", false},
      {"http://192.0.2.9:21114", "not a url", false},
      {public_api, public_api + "/api/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.api + " | " + c.url);
    with_options(c.api, "");
    EXPECT_EQ(is_tcp_proxy_eligible(c.url), c.eligible);
  }
}

TEST_F(ApiAddressTest, OptionsChangedAfterTheFirstUseDoNotCount) {
  with_options("http://192.0.2.9", "");
  EXPECT_TRUE(is_tcp_proxy_eligible("http://192.0.2.9/x"));
  Config::set_option("api-server", "http://192.0.2.10");
  EXPECT_TRUE(is_tcp_proxy_eligible("http://192.0.2.9/x"));
  EXPECT_FALSE(is_tcp_proxy_eligible("http://192.0.2.10/x"));
}

TEST_F(ApiAddressTest, BuiltInOptionsReadAsTheBuildSetsThem) {
  EXPECT_EQ(get_builtin_option("use-raw-tcp-for-api"), "");
  vqx::config::builtin_settings().set("use-raw-tcp-for-api", "Y");
  EXPECT_EQ(get_builtin_option("use-raw-tcp-for-api"), "Y");
}

}  // namespace
}  // namespace marovane::common
