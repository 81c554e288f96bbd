// close_child ROLE ROOT: handles "Close" in a process whose first argument is ROLE ("--server"
// for the user's server, a word for the main process) under the root folder ROOT, with
// services that print what they are asked to do on standard output. A stand-in file holds the
// place of the main channel's socket. Prints "close returned" if the sequence ever returns.
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <iostream>
#include <string>

#include "config/paths.h"
#include "ipc/channel/dispatcher/dispatcher.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/data.h"
#include "platform/clock.h"
#include "platform/root_dir.h"
#include "process/command_runner.h"

namespace {

std::mutex ran_mutex;
std::condition_variable ran_changed;
bool ran = false;

// Time passes at once, except that the wait after the relaunch lasts until the runner was
// called: the relaunch is not waited for, and the process must not end before it is seen.
class RelaunchClock final : public marovane::platform::Clock {
 public:
  TimePoint now() const override { return now_; }
  void sleep_for(Duration duration) override {
    now_ += duration;
    if (++sleeps_ < 2) return;
    std::unique_lock lock(ran_mutex);
    ran_changed.wait_for(lock, std::chrono::seconds(10), [] { return ran; });
  }

 private:
  TimePoint now_{};
  int sleeps_ = 0;
};

class PrintingRunner final : public vqx::process::CommandRunner {
 public:
  vqx::process::CommandResult run(const vqx::process::Command& command) const override {
    std::string line = "ran " + command.program.string();
    for (const auto& arg : command.args) line += " " + arg;
    std::cout << line << std::endl;
    {
      std::lock_guard lock(ran_mutex);
      ran = true;
    }
    ran_changed.notify_all();
    return vqx::process::CommandResult::exited(0, "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  marovane::platform::install_root(argv[2]);
  RelaunchClock clock;
  marovane::platform::set_clock(&clock);
  const std::filesystem::path socket = vqx::config::ipc_path("");
  std::filesystem::create_directories(socket.parent_path());
  std::ofstream(socket) << "socket";

  static const PrintingRunner runner;
  auto& services = marovane::ipc::ipc_services();
  services.command_runner = &runner;
  services.release_pressed_keys = [](bool all) { std::cout << "keys released " << all << std::endl; };
  services.wait_for_key_ups = [](std::chrono::milliseconds limit) {
    std::cout << "key-ups waited for " << limit.count() << " ms" << std::endl;
    return true;
  };
  services.turn_off_privacy_mode = [](std::int32_t id, const marovane::ipc::PrivacyModeState& state) {
    std::cout << "privacy off " << id << " " << marovane::ipc::kPrivacyModeStateNames[state.index()] << std::endl;
    return true;
  };

  boost::asio::io_context io;
  marovane::ipc::LocalSocket ours(io);
  marovane::ipc::LocalSocket peer(io);
  boost::asio::local::connect_pair(ours, peer);
  marovane::ipc::Connection connection(std::move(ours));
  boost::asio::co_spawn(io, marovane::ipc::handle_ipc_data(marovane::ipc::data::Close{}, connection),
                        boost::asio::detached);
  io.run();
  std::cout << "close returned" << std::endl;
  return 0;
}
