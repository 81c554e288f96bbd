#include "socket_client/api_server_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::socket_client {
namespace {

class ApiServerAddress : public ::testing::Test {
 protected:
  void TearDown() override {
    config::clear_settings_maps_for_tests();
    config::brand_rendezvous_server().set("");
  }
};

TEST_F(ApiServerAddress, FromTheOptionTheRendezvousHostOrTheDefault) {
  struct Case {
    std::string api;
    std::string custom;
    std::string brand;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"http://10.0.0.2:8000", "rs.example.com", "", "http://10.0.0.2:8000"},
      {"https://api.example.com/", "", "", "https://api.example.com"},
      {"https://api.example.com//", "", "", "https://api.example.com/"},  // one slash only
      {"https://api.example.com:21114", "", "", "https://api.example.com"},
      {"https://api.example.com:443", "", "", "https://api.example.com:443"},
      {"", "rs.example.com", "", "http://rs.example.com:21114"},
      {"", "rs.example.com:21116", "", "http://rs.example.com:21114"},
      {"", "10.0.0.1:30000", "", "http://10.0.0.1:29998"},
      {"", "2001:db8::5", "", "http://[2001:db8::5]:21114"},
      {"", "[2001:db8::5]:21116", "", "http://[2001:db8::5]:21114"},
      {"", "", "brand.example.com", "http://brand.example.com:21114"},
      {"", "own.example.com", "brand.example.com", "http://own.example.com:21114"},
      {"", "", "", "https://default.example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.api + " | " + c.custom + " | " + c.brand);
    config::brand_rendezvous_server().set(c.brand);
    EXPECT_EQ(derive_api_server_url(c.api, c.custom, "https://default.example.com/"), c.expected);
  }
}

TEST_F(ApiServerAddress, BuiltInSwitches) {
  config::builtin_settings().set("allow-https-21114", "Y");
  EXPECT_EQ(derive_api_server_url("https://api.example.com:21114", "", ""), "https://api.example.com:21114");
  config::builtin_settings().set("register-device", "N");
  EXPECT_EQ(derive_api_server_url("https://api.example.com", "rs.example.com", "https://d.example.com"), "");
}

}  // namespace
}  // namespace vqx::socket_client
