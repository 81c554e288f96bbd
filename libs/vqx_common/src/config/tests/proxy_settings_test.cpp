#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/proxy_settings.h"
#include "config/settings_map.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::WriteWatch;
using Proxy = std::optional<Socks5Server>;
using Entries = SettingsMap::Entries;

const Socks5Server kStored{"socks5://stored.example:1080", "user", "pass"};
const Socks5Server kDefault{"http://default.example:3128", "d-user", "d-pass"};

void fill(SettingsMap& map, const Entries& entries) {
  for (const auto& [key, value] : entries) map.set(key, value);
}

class ProxySettings : public ConfigTestHome {
 protected:
  void start_with(const Proxy& socks) {
    Config2 record;
    record.socks = socks;
    Config2::store(record);
    restart_process();
  }
  // The stored proxy as the next process reads it (its password opened again).
  static Proxy stored() { return config2_record().read([](const Config2& record) { return record.socks; }); }
};

TEST_F(ProxySettings, ProxyInForceIsForcedThenStoredThenDefault) {
  const Entries full_default = {
      {"proxy-url", kDefault.proxy}, {"proxy-username", kDefault.username}, {"proxy-password", kDefault.password}};
  struct Case {
    std::string name;
    Entries forced;
    Proxy stored;
    Entries defaults;
    Proxy expected;
  };
  const std::vector<Case> cases = {
      {"none anywhere", {}, std::nullopt, {}, std::nullopt},
      {"empty forced url still wins", {{"proxy-url", ""}}, kStored, full_default, Socks5Server{}},
      {"stored before default", {{"proxy-username", "no url"}}, kStored, full_default, kStored},
      {"default", {}, std::nullopt, full_default, kDefault},
      {"default url alone", {}, std::nullopt, {{"proxy-url", "h:1"}}, Socks5Server{"h:1", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with(c.stored);
    override_settings().clear();
    default_settings().clear();
    fill(override_settings(), c.forced);
    fill(default_settings(), c.defaults);
    EXPECT_EQ(Config::get_socks(), c.expected);
  }
}

TEST_F(ProxySettings, SetStoresOnlyAChangeThatNoLayerAlreadyGives) {
  const Entries full_default = {
      {"proxy-url", kDefault.proxy}, {"proxy-username", kDefault.username}, {"proxy-password", kDefault.password}};
  const Entries default_without_password = {{"proxy-url", kDefault.proxy}, {"proxy-username", kDefault.username}};
  struct Case {
    std::string name;
    Entries forced;
    Entries defaults;
    Proxy stored_before;
    Proxy given;
    bool written;
    Proxy stored_after;
  };
  const std::vector<Case> cases = {
      {"forced ignores a new proxy", {{"proxy-url", "f:1"}}, {}, kStored, kDefault, false, kStored},
      {"forced ignores none", {{"proxy-url", "f:1"}}, {}, kStored, std::nullopt, false, kStored},
      {"none removes", {}, {}, kStored, std::nullopt, true, std::nullopt},
      {"none when none", {}, {}, std::nullopt, std::nullopt, false, std::nullopt},
      {"same as stored", {}, {}, kStored, kStored, false, kStored},
      {"the default is not copied", {}, full_default, std::nullopt, kDefault, false, std::nullopt},
      {"default without its password", {}, default_without_password, std::nullopt, kDefault, true, kDefault},
      {"default replaces a stored one", {}, full_default, kStored, kDefault, true, kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with(c.stored_before);
    override_settings().clear();
    default_settings().clear();
    fill(override_settings(), c.forced);
    fill(default_settings(), c.defaults);
    const WriteWatch watch(config_file_path("2"));

    Config::set_socks(c.given);

    EXPECT_EQ(watch.rewritten(), c.written);
    restart_process();
    EXPECT_EQ(stored(), c.stored_after);
  }
}

}  // namespace
}  // namespace vqx::config
