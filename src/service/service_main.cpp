#include "service/service_main.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/utf8.h"
#include "common/hwcodec_child.h"
#include "common/service_bindings.h"
#include "config/paths.h"
#include "hwcodec/hwcodec_check.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "log/init_log.h"
#include "log/log.h"
#include "orlena_brand/custom_client.h"
#include "platform/exchange_paths.h"
#include "platform/launchd/write_plists.h"
#include "platform/main_queue.h"
#include "platform/root_dir.h"
#include "platform/socket_probe.h"
#include "platform/thread_name.h"
#include "privacy_mode/ipc_binding.h"
#include "server/input_service/ipc_binding.h"
#include "service/ipc_server.h"
#include "trusted_devices/ipc_binding.h"
#include "updater/scheduler/update_scheduler.h"
#include "vqxs_http/sync/ipc_binding.h"

namespace marovane::service {
namespace {

constexpr const char* kPlatformTarget = "libmarovane::platform::macos";

void start_updater_thread() {
  try {
    std::thread updater([] { updater::update_scheduler_thread(); });
    updater.detach();
  } catch (const std::system_error& error) {
    VQX_ERROR(vqx::log::get("libmarovane::updater"), "[root-update] Failed to start scheduler thread: {}",
              error.what());
  }
}

}  // namespace

std::string current_username() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr) {
    return "Unknown";
  }
  std::string name(found->pw_name);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  if (name.empty() || !vqx::is_valid_utf8(name)) return "Unknown";
  return name;
}

void start_root_daemon() {
  const auto log = vqx::log::get(kPlatformTarget);
  if (log->should_log(spdlog::level::info)) VQX_INFO(log, "Username: {}", current_username());
  trusted_devices::bind_trusted_device_services(ipc::ipc_services());
  common::bind_common_services(ipc::ipc_services());
  vqxs_http::bind_switch_grant_service(ipc::ipc_services());
  privacy_mode::bind_privacy_mode_services(ipc::ipc_services());
  server::input_service::bind_input_services(ipc::ipc_services());
  // Privacy mode and the key-ups work on the main queue, which this process's main thread
  // cannot serve: it blocks in the runtime.
  (void)platform::main_queue();
  start_updater_thread();
  auto served = run_ipc_server_blocking("_service");
  if (!served.ok()) VQX_ERROR(log, "Failed to start ipc_service: {}", served.error().message());
}

void service_main(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (!vqx::is_valid_utf8(arg)) {
      std::fprintf(stderr, "argument is not valid UTF-8: %s\n", arg.c_str());
      std::abort();
    }
  }
  // Every fixed path lives under the root, so it is known before anything is read or written.
  platform::install_root_from_environment();
  brand::load_custom_client_config();
  // The codec probe's child: this executable started by the probe, which must not go on into
  // a second daemon on the same sockets.
  if (args.size() >= 2 && args[1] == quarn::hwcodec::kCheckHwcodecArgument) {
    std::exit(common::run_hwcodec_check_child(quarn::hwcodec::system_hwcodec_probe()));
  }
  if (args.size() >= 2 && args[1] == "--write-plists") {
    // The daemon's log keeps the line that says the definitions were written, so that an update's
    // regeneration of them can be read afterwards beside the daemon's own lines. No thread starts.
    const auto log_handle = vqx::log::init_log(vqx::config::log_dir(), false, "service");
    if (auto written = platform::launchd::write_plists(); !written) {
      std::fprintf(stderr, "Failed to write plists: %s\n", written.error().c_str());
      std::exit(1);
    }
    if (log_handle) log_handle->flush();
    std::exit(0);
  }
  // The root update script swaps the installed and the staged bundle with this command, so that
  // the installed path is never empty, not even for a moment.
  if (args.size() == 4 && args[1] == "--exchange-paths") {
    if (auto exchanged = platform::exchange_paths(args[2], args[3]); !exchanged) {
      std::fprintf(stderr, "Failed to exchange paths: %s\n", exchanged.error().c_str());
      std::exit(1);
    }
    std::exit(0);
  }
  // The root update script asks whether a restarted job really listens: a socket file alone
  // may be one its stopped predecessor left.
  if (args.size() == 3 && args[1] == "--probe-socket") {
    std::exit(platform::local_socket_accepts(args[2], std::chrono::milliseconds(1000)) ? 0 : 1);
  }
  {
    // Lines are written as they come; the handle only flushes a background writer.
    auto log_handle = vqx::log::init_log(vqx::config::log_dir(), false, "service");
  }
  start_root_daemon();
}

}  // namespace marovane::service
