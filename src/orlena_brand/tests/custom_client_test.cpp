#include "orlena_brand/custom_client.h"

#include <sodium.h>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/app_name.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "orlena_brand/brand_step.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"

namespace marovane::brand {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vqx::config::builtin_settings;
using vqx::config::default_display_settings;
using vqx::config::default_settings;
using vqx::config::hard_settings;
using vqx::config::override_settings;

// The test's signing key; its public half goes into the profile as the custom.txt key.
struct TestKey {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  TestKey() {
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(public_key, secret_key, seed);
  }
  std::string public_base64() const { return vqx::encode_base64({public_key, sizeof public_key}); }
  std::string sign(const std::string& message) const {
    std::vector<unsigned char> signed_message(message.size() + crypto_sign_BYTES);
    unsigned long long length = 0;
    crypto_sign(signed_message.data(), &length, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                secret_key);
    return vqx::encode_base64({signed_message.data(), static_cast<std::size_t>(length)});
  }
};

BrandProfile branded_profile(const TestKey& key) {
  BrandProfile profile = build_brand_profile();
  profile.branded = true;
  profile.app_name = "Orlena Remote Desktop";
  profile.host = "rs.orlena-net.com";
  profile.server_key = "YDOtwea4RA3fqrStScJKIePntPHp0Zg7kw6oGlUrHjY=";
  profile.custom_client_key = key.public_base64();
  profile.public_domain = "tolbryn.com";
  return profile;
}

class CustomClientTest : public vqx::config::testing::ConfigTestHome {
 protected:
  // A bundle whose Resources folder holds `content` as custom.txt; the executable's path.
  std::filesystem::path bundle_with(const std::optional<std::string>& content) {
    const auto macos = home() / "Orlena.app/Contents/MacOS";
    std::filesystem::create_directories(macos);
    std::filesystem::create_directories(home() / "Orlena.app/Contents/Resources");
    if (content) std::ofstream(home() / "Orlena.app/Contents/Resources/custom.txt") << *content;
    return macos / "service";
  }

  TestKey key_;
  vqx::config::testing::LogCapture log_{{"libmarovane::common"}};
};

TEST_F(CustomClientTest, StockProfileChangesNothingAndBrandedProfileAppliesTheBrandStep) {
  apply_brand_step(BrandProfile{});
  EXPECT_EQ(vqx::config::app_name(), "Marovane");
  EXPECT_THAT(override_settings().snapshot(), IsEmpty());

  apply_brand_step(branded_profile(key_));
  EXPECT_EQ(vqx::config::app_name(), "Orlena Remote Desktop");
  EXPECT_EQ(vqx::config::brand_rendezvous_server().get(), "rs.orlena-net.com");
  EXPECT_EQ(override_settings().snapshot(),
            (vqx::config::SettingsMap::Entries{{"allow-auto-update", "N"},
                                               {"api-server", ""},
                                               {"custom-rendezvous-server", "rs.orlena-net.com"},
                                               {"enable-audio", "N"},
                                               {"key", "YDOtwea4RA3fqrStScJKIePntPHp0Zg7kw6oGlUrHjY="},
                                               {"relay-server", "rs.orlena-net.com:21117"}}));
  EXPECT_EQ(hard_settings().get("disable-installation"), "Y");
  EXPECT_EQ(default_settings().get("enable-keyboard"), "Y");
  EXPECT_EQ(default_display_settings().get("view_style"), "adaptive");
  EXPECT_EQ(vqx::config::override_display_settings().get("disable_audio"), "Y");
  EXPECT_EQ(builtin_settings().get("orlena-no-audio"), "Y");
  EXPECT_EQ(vqx::config::override_local_settings().get("enable-check-update"), "N");
}

TEST_F(CustomClientTest, CustomTxtIsVerifiedBeforeItsSettingsApply) {
  const std::string settings =
      R"({"app-name":"Acme Desk","default-settings":{"enable-keyboard":"N","view-style":"original"},)"
      R"("override-settings":{"custom-rendezvous-server":"id.acme.test"},"hide-tray":"Y","count":3})";
  std::string tampered = key_.sign(settings);
  tampered[100] = tampered[100] == 'A' ? 'B' : 'A';

  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> log;
    std::string app_name;
    std::optional<std::string> rendezvous_override;
  };
  const std::vector<Case> cases = {
      {"valid, with blank lines around", "\n" + key_.sign(settings) + "\n\n", {}, "Acme Desk", "id.acme.test"},
      {"broken Base64", key_.sign(settings).insert(40, "\n"), {"Failed to decode custom client config"},
       "Orlena Remote Desktop", "rs.orlena-net.com"},
      {"one changed byte", tampered, {"Failed to dec custom client config"}, "Orlena Remote Desktop",
       "rs.orlena-net.com"},
      {"signed JSON array", key_.sign(R"(["app-name","Acme Desk"])"), {"Failed to parse custom client config"},
       "Orlena Remote Desktop", "rs.orlena-net.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vqx::config::clear_settings_maps_for_tests();
    log_.clear();
    load_custom_client_config(branded_profile(key_), bundle_with(c.file));
    EXPECT_EQ(log_.texts(), c.log);
    EXPECT_EQ(vqx::config::app_name(), c.app_name);
    EXPECT_EQ(override_settings().get("custom-rendezvous-server"), c.rendezvous_override);
    const bool applied = c.log.empty();
    EXPECT_EQ(default_settings().get("enable-keyboard"), applied ? "N" : "Y");
    EXPECT_EQ(default_display_settings().get("view_style"), applied ? "original" : "adaptive");
    EXPECT_EQ(hard_settings().get("hide-tray"), applied ? std::optional<std::string>("Y") : std::nullopt);
    EXPECT_FALSE(hard_settings().contains("count"));
    // The brand's other overrides stay whatever the file says.
    EXPECT_EQ(override_settings().get("relay-server"), "rs.orlena-net.com:21117");
  }
}

TEST_F(CustomClientTest, MissingFileOrUnreadableKeyLeaveTheBrandSettings) {
  load_custom_client_config(branded_profile(key_), bundle_with(std::nullopt));
  EXPECT_THAT(log_.texts(), IsEmpty());
  EXPECT_EQ(vqx::config::app_name(), "Orlena Remote Desktop");

  BrandProfile stock;  // the stock build before a verifying key is configured
  load_custom_client_config(stock, bundle_with(key_.sign(R"({"app-name":"Acme Desk"})")));
  EXPECT_THAT(log_.texts(), ElementsAre("Failed to parse public key of custom client"));
}

}  // namespace
}  // namespace marovane::brand
