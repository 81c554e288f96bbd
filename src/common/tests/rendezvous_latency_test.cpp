// The rendezvous latency test against a loopback server that accepts and a port that refuses.
#include <gtest/gtest.h>

#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "common/rendezvous_latency.h"
#include "config/config.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/rendezvous.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/loopback_server.h"

namespace marovane::common {
namespace {

using vqx::config::Config;

class RendezvousLatencyTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    server_ = std::make_unique<vqx::tcp::testing::LoopbackServer>(
        io_.get_executor(), [](boost::asio::ip::tcp::socket) -> boost::asio::awaitable<void> { co_return; });
    thread_ = std::thread([this] { io_.run(); });
  }
  void TearDown() override {
    work_.reset();
    io_.stop();
    thread_.join();
    ConfigTestHome::TearDown();
  }
  // The candidate list comes from "rendezvous-servers" once the serial is above 3.
  void configure(const std::string& servers) {
    vqx::config::testing::write_file(vqx::config::config_file_path("2"),
                                     "serial = 4\n\n[options]\nrendezvous-servers = '" + servers + "'\n");
    restart_process();
  }
  std::string listening() const { return "127.0.0.1:" + std::to_string(server_->endpoint().port()); }
  static std::string stored() {
    return vqx::config::config2_record().read([](const vqx::config::Config2& record) { return record.rendezvous_server; });
  }

  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{io_.get_executor()};
  std::unique_ptr<vqx::tcp::testing::LoopbackServer> server_;
  std::thread thread_;
};

TEST_F(RendezvousLatencyTest, TheServerThatConnectsBecomesTheStoredOne) {
  const std::string refused = "127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port());
  configure(listening() + "," + refused);
  ASSERT_EQ(vqx::config::get_rendezvous_servers().size(), 2u);
  run_rendezvous_latency_test();
  EXPECT_EQ(stored(), listening());
}

TEST_F(RendezvousLatencyTest, OneCandidateMeasuresNothing) {
  configure(listening());
  run_rendezvous_latency_test();
  EXPECT_EQ(stored(), "");
  // Every server unreachable leaves the stored one as it was.
  configure("127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()) + ",127.0.0.1:" +
            std::to_string(vqx::testing::free_loopback_port()));
  run_rendezvous_latency_test();
  EXPECT_EQ(stored(), "");
}

TEST_F(RendezvousLatencyTest, FastestPositiveLatencyWins) {
  // Ties keep the first entry; -1 and 0 are never chosen; the same choice stores nothing new.
  vqx::config::update_rendezvous_latency("a.example:1", -1);
  EXPECT_EQ(stored(), "");
  vqx::config::update_rendezvous_latency("b.example:1", 500);
  vqx::config::update_rendezvous_latency("c.example:1", 500);
  EXPECT_EQ(stored(), "b.example:1");
  vqx::config::update_rendezvous_latency("d.example:1", 0);
  vqx::config::update_rendezvous_latency("c.example:1", 200);
  EXPECT_EQ(stored(), "c.example:1");
  vqx::config::reset_rendezvous_latencies();
}

}  // namespace
}  // namespace marovane::common
