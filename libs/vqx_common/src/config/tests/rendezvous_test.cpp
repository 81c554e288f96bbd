#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config2.h"
#include "config/paths.h"
#include "config/rendezvous.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::LogCapture;
using testing::WriteWatch;
using ::testing::Contains;
using Servers = std::vector<std::string>;

class Rendezvous : public ConfigTestHome {
 protected:
  void start_with(const Config2& record) {
    ASSERT_FALSE(write_config_file(config_file_path("2"), record).has_value());
    restart_process();
  }
  std::string stored_server() const { return read_config2_file(config_file_path("2"))->rendezvous_server; }
};

TEST_F(Rendezvous, ServerAndListComeFromTheFirstSourceThatNamesOne) {
  const std::string fallback = std::string(kDefaultRendezvousServer);
  struct Case {
    std::string name;
    std::string override_text;
    std::string custom;  // option "custom-rendezvous-server"
    std::string brand;
    std::string stored;
    std::int32_t serial = 0;
    std::string listed;  // option "rendezvous-servers"
    std::string server;
    Servers servers;
  };
  const std::vector<Case> cases = {
      {"nothing set", "", "", "", "", 0, "", fallback + ":21116", {fallback}},
      {"custom with port", "", "host.example:1234", "", "", 0, "", "host.example:1234", {"host.example:1234"}},
      {"custom bare host", "", "host.example", "brand.example", "s.example", 0, "", "host.example:21116",
       {"host.example"}},
      {"override first", "ov.example", "host.example", "", "", 0, "", "ov.example:21116", {"ov.example"}},
      {"brand before stored", "", "", "brand.example", "s.example", 0, "", "brand.example:21116", {"brand.example"}},
      {"stored server", "", "", "", "s.example", 0, "", "s.example:21116", {fallback}},
      {"IPv6 literal kept", "", "::1", "", "", 0, "", "::1", {"::1"}},
      {"list ignored at serial 3", "", "", "", "", 3, "a.example", fallback + ":21116", {fallback}},
      {"list used above serial 3", "", "", "", "", 4, "a.example,,nodot,b.example ", "a.example:21116",
       {"a.example", "b.example "}},
      {"list without dotted pieces", "", "", "", "", 4, "one,two", fallback + ":21116", {fallback}},
      {"stored before the list", "", "", "", "s.example", 4, "a.example", "s.example:21116", {"a.example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config2 record;
    record.rendezvous_server = c.stored;
    record.serial = c.serial;
    if (!c.custom.empty()) record.options["custom-rendezvous-server"] = c.custom;
    if (!c.listed.empty()) record.options["rendezvous-servers"] = c.listed;
    start_with(record);
    rendezvous_server_override().set(c.override_text);
    brand_rendezvous_server().set(c.brand);

    EXPECT_EQ(get_rendezvous_server(), c.server);
    EXPECT_EQ(get_rendezvous_servers(), c.servers);
  }
}

TEST_F(Rendezvous, SerialIsNeverBelowThree) {
  for (const auto& [stored, seen] : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {-5, 3}, {3, 3}, {7, 7}}) {
    Config2 record;
    record.serial = stored;
    start_with(record);
    EXPECT_EQ(Config::get_serial(), seen) << stored;
  }
}

TEST_F(Rendezvous, FastestServerBecomesTheStoredOneWithOneWrite) {
  Config2 record;
  record.rendezvous_server = "a.example";
  start_with(record);

  {
    const WriteWatch watch(config_file_path("2"));
    update_rendezvous_latency("b.example", -1);  // a failed test never wins
    update_rendezvous_latency("c.example", 0);
    EXPECT_FALSE(watch.rewritten());
  }
  {
    const WriteWatch watch(config_file_path("2"));
    LogCapture log;
    update_rendezvous_latency("a.example", 3000);  // already the stored one
    EXPECT_FALSE(watch.rewritten());
    update_rendezvous_latency("b.example", 2000);
    EXPECT_TRUE(watch.rewritten());
    EXPECT_EQ(stored_server(), "b.example");
    EXPECT_THAT(log.texts(), Contains("Update rendezvous_server in config to b.example"));
    EXPECT_THAT(log.texts(), Contains(R"({"a.example": 3000, "b.example": 2000, "c.example": 0})"));
  }
  {
    const WriteWatch watch(config_file_path("2"));
    update_rendezvous_latency("b.example", 2000);  // the same report again
    update_rendezvous_latency("a.example", 2500);  // still slower
    EXPECT_FALSE(watch.rewritten());
  }

  reset_rendezvous_latencies();
  update_rendezvous_latency("a.example", 5000);  // alone after a new cycle starts
  EXPECT_EQ(stored_server(), "a.example");
}

}  // namespace
}  // namespace vqx::config
