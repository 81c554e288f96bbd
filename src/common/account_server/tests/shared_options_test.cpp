#include <gtest/gtest.h>

#include "common/account_server/shared_options.h"
#include "config/config.h"
#include "config/settings_map.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::common {
namespace {

using vqx::config::Config;

class SharedOptionsTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    reset_shared_options_for_tests();
  }
  void TearDown() override {
    reset_shared_options_for_tests();
    ConfigTestHome::TearDown();
  }
};

TEST_F(SharedOptionsTest, TheSnapshotHoldsTheMergedOptionsOfItsFirstUse) {
  Config::set_option("api-server", "https://api.example.net");
  vqx::config::default_settings().set("privacy-mode-impl-key", "privacy_mode_impl_macos");
  EXPECT_EQ(lookup_shared_option("api-server"), "https://api.example.net");
  EXPECT_EQ(lookup_shared_option("privacy-mode-impl-key"), "privacy_mode_impl_macos");
  EXPECT_EQ(lookup_shared_option("missing"), "");

  // Later changes are not seen.
  Config::set_option("api-server", "https://other.example.net");
  Config::set_option("custom-rendezvous-server", "rs.example.net");
  EXPECT_EQ(lookup_shared_option("api-server"), "https://api.example.net");
  EXPECT_EQ(lookup_shared_option("custom-rendezvous-server"), "");
  EXPECT_EQ(shared_options().count("custom-rendezvous-server"), 0U);
}

}  // namespace
}  // namespace marovane::common
