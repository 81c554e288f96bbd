#pragma once

#include <boost/asio/io_context.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ipc/channel/client_connect.h"
#include "ipc/data_codec.h"
#include "vqx_common/testing/child_process.h"

namespace marovane::service {

// The user's server under a root of its own, driven by `ipc_send` and by a client of the test.
class IpcServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = vqx::testing::make_temp_folder("ipc-serve");
    std::filesystem::create_directories(root_ / "tmp");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::unique_ptr<vqx::testing::ChildProcess> start(std::vector<std::string> args = {}) {
    using ::testing::StartsWith;
    args.insert(args.begin(), MAROVANE_IPC_SERVE_BINARY);
    auto server = std::make_unique<vqx::testing::ChildProcess>(args, std::map<std::string, std::string>{
                                                                         {"MAROVANE_ROOT", root_.string()}});
    const std::string line = server->read_line();
    EXPECT_THAT(line, StartsWith("listening "));
    socket_ = line.substr(std::string("listening ").size());
    return server;
  }

  // ipc_send's reply line, or its exit status when it printed none.
  std::string send(const std::string& json) const {
    auto run = vqx::testing::run_tool({MAROVANE_IPC_SEND_BINARY, socket_, json});
    if (run.exit_code != 0) return "exit " + std::to_string(run.exit_code);
    while (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
    return run.out;
  }

  // Sends the requests on one connection and returns the first reply: a request without a
  // reply shows by the next request's reply coming first.
  std::string first_reply(const std::vector<std::string>& requests) const {
    boost::asio::io_context io;
    std::string out = "no reply";
    auto exchange = [&]() -> boost::asio::awaitable<void> {
      auto connection = co_await ipc::connect_ipc_endpoint(socket_, 5000);
      if (!connection.ok()) co_return;
      for (const auto& request : requests) {
        auto message = ipc::decode_data(request);
        auto sent = co_await connection->send(*message);
        if (!sent.ok()) co_return;
      }
      auto reply = co_await connection->next_timeout(5000);
      if (reply.ok() && reply.value()) out = ipc::encode_data(*reply.value());
    };
    boost::asio::co_spawn(io, exchange(), boost::asio::detached);
    io.run();
    return out;
  }

  // Sends a request that gets no reply, without waiting for one.
  void tell(const std::string& json) const {
    boost::asio::io_context io;
    auto exchange = [&]() -> boost::asio::awaitable<void> {
      auto connection = co_await ipc::connect_ipc_endpoint(socket_, 5000);
      if (!connection.ok()) co_return;
      auto message = ipc::decode_data(json);
      if (message) (void)co_await connection->send(*message);
    };
    boost::asio::co_spawn(io, exchange(), boost::asio::detached);
    io.run();
  }

  std::string log() const {
    std::string all;
    const auto folder = root_ / "var/root/Library/Logs/Marovane/ipc_serve";
    if (!std::filesystem::exists(folder)) return all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }

  std::filesystem::path root_;
  std::string socket_;
};

}  // namespace marovane::service
