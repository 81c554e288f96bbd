// The probe child: what it hands to the user's server, and its exit code without one.
#include <gtest/gtest.h>

#include <thread>

#include <boost/asio/io_context.hpp>

#include "common/hwcodec_child.h"
#include "config/paths.h"
#include "ipc/channel/connection.h"
#include "ipc/data.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::common {
namespace {

class NoDevice final : public quarn::hwcodec::HwCodecProbe {
 public:
  std::optional<quarn::hwcodec::ProbedDevice> first_device() const override { return std::nullopt; }
};

class HwCodecChildTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    std::filesystem::create_directories(home() / "tmp");
    vqx::config::set_ipc_root_override(home() / "tmp");
  }
  void TearDown() override {
    vqx::config::set_ipc_root_override(std::nullopt);
    ConfigTestHome::TearDown();
  }
};

TEST_F(HwCodecChildTest, WithoutAServerTheChildFails) {
  EXPECT_EQ(run_hwcodec_check_child(NoDevice()), 1);
}

TEST_F(HwCodecChildTest, TheConfigurationGoesToTheMainChannel) {
  const std::filesystem::path path = vqx::config::ipc_path("");
  std::filesystem::create_directories(path.parent_path());
  boost::asio::io_context io;
  boost::asio::local::stream_protocol::acceptor acceptor(io, boost::asio::local::stream_protocol::endpoint(path.string()));
  std::optional<ipc::Data> received;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        auto socket = co_await acceptor.async_accept(boost::asio::use_awaitable);
        ipc::Connection connection(std::move(socket));
        auto message = co_await connection.next_timeout(5000);
        if (message.ok() && message.value()) received = std::move(*message.value());
      },
      boost::asio::detached);
  std::thread server([&] { io.run(); });
  const int code = run_hwcodec_check_child(NoDevice());
  server.join();
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(received.has_value());
  const auto* config = std::get_if<ipc::data::HwCodecConfig>(&*received);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->c, R"({"signature":0,"ram_encode":[],"ram_decode":[]})");
}

}  // namespace
}  // namespace marovane::common
