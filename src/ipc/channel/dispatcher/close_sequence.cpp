#include "ipc/channel/dispatcher/close_sequence.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

#include "config/app_name.h"
#include "config/paths.h"
#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "log/log.h"
#include "platform/clock.h"
#include "platform/process_info.h"
#include "platform/root_dir.h"
#include "platform/terminate_application.h"
#include "process/system_command_runner.h"
#include "process/tool_paths.h"

namespace marovane::ipc {
namespace {

std::atomic<bool> keys_released{false};

// How long the exit waits for the key-ups it queued: they run on the main queue, and a process
// that ends first would leave those keys held.
constexpr std::chrono::milliseconds kKeyUpWait{1000};

// Waits on the process's clock without holding up the connection's thread.
asio::awaitable<void> sleep_seconds(float seconds) {
  std::function<void()> wait = [seconds] {
    platform::clock().sleep_for(std::chrono::duration_cast<platform::Clock::Duration>(
        std::chrono::duration<float>(seconds)));
  };
  co_await run_on_blocking_pool(std::move(wait), "close wait");
}

// Starts `open -n` on the app bundle by its absolute path and does not wait for it; a failure
// to start is of no consequence, the process ends either way.
void relaunch_app() {
  const vqx::process::CommandRunner* runner = ipc_services().command_runner;
  if (runner == nullptr) runner = &vqx::process::system_command_runner();
  const std::string bundle = platform::resolve("/Applications/" + vqx::config::app_name() + ".app").string();
  auto command = vqx::process::tool_command(vqx::process::Tool::Open, {"-n", bundle});
  try {
    std::thread([runner, command = std::move(command)] { (void)runner->run(command); }).detach();
  } catch (const std::system_error&) {
  }
}

[[noreturn]] void exit_now() {
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  std::fflush(nullptr);
  // Nothing else is torn down: threads of the relaunch and the runtime may still run.
  std::_Exit(255);
}

std::vector<std::string> arguments() {
  static const std::vector<std::string> args = platform::current_process_arguments();
  return args;
}

}  // namespace

bool started_as_server() {
  static const bool server = arguments().size() >= 2 && arguments()[1] == "--server";
  return server;
}

bool started_as_main() {
  static const bool main = arguments().size() < 2 || !arguments()[1].starts_with("--");
  return main;
}

void fix_key_down_timeout_at_exit() {
  if (keys_released.exchange(true)) return;
  const auto& release = ipc_services().release_pressed_keys;
  if (!release) {
    VQX_DEBUG(vqx::log::get("libmarovane::ipc"), "{}", service_unavailable("Key release"));
    return;
  }
  release(true);
  if (const auto& wait = ipc_services().wait_for_key_ups) (void)wait(kKeyUpWait);
  VQX_INFO(vqx::log::get("libmarovane::server::input_service"), "fix_key_down_timeout_at_exit");
}

asio::awaitable<void> run_close_sequence() {
  VQX_INFO(vqx::log::get("libmarovane::ipc"), "Receive close message");
  fix_key_down_timeout_at_exit();
  if (started_as_server()) turn_off_privacy_mode(0, PrivacyModeState(privacy_mode::OffByPeer{}));
  if (started_as_main()) {
    std::error_code ignored;
    std::filesystem::remove(vqx::config::ipc_path(""), ignored);
    co_await sleep_seconds(1.5F);
    relaunch_app();
    co_await sleep_seconds(0.3F);
    platform::terminate_application();
  }
  exit_now();
}

}  // namespace marovane::ipc
