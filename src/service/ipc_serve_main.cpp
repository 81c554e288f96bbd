// ipc_serve [--server] [--postfix P] [--stun HOST:PORT]...: the user's server side of an IPC
// channel. Starts like the daemon (root folder from MAROVANE_ROOT, brand settings, log) and
// serves the effective user's channel P (the main channel by default) with the full request
// dispatcher. "--server" gives the process the role of the user's server. "--stun" (repeatable)
// makes the public IPv6 probe ask these STUN servers, with [::1]:53 as its resolver, instead of
// the public ones. Prints "listening <socket>" once bound. Exit status 2 for bad usage or a
// protected postfix, 1 when the channel cannot be served; "Close" ends it with 255.
// "--check-hwcodec-config" alone runs the codec probe's child instead.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/hwcodec_child.h"
#include "common/public_ipv6.h"
#include "common/service_bindings.h"
#include "config/paths.h"
#include "hwcodec/hwcodec_check.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/postfix.h"
#include "log/init_log.h"
#include "log/log.h"
#include "orlena_brand/custom_client.h"
#include "platform/main_queue.h"
#include "platform/root_dir.h"
#include "privacy_mode/ipc_binding.h"
#include "server/input_service/ipc_binding.h"
#include "service/ipc_server.h"
#include "trusted_devices/ipc_binding.h"
#include "vqxs_http/sync/ipc_binding.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == quarn::hwcodec::kCheckHwcodecArgument) {
    marovane::platform::install_root_from_environment();
    marovane::brand::load_custom_client_config();
    return marovane::common::run_hwcodec_check_child(quarn::hwcodec::system_hwcodec_probe());
  }
  std::size_t next = 0;
  if (next < args.size() && args[next] == "--server") ++next;
  std::string postfix;
  if (next + 1 < args.size() && args[next] == "--postfix") {
    postfix = args[next + 1];
    next += 2;
  }
  std::vector<std::string> stun_servers;
  while (next + 1 < args.size() && args[next] == "--stun") {
    stun_servers.push_back(args[next + 1]);
    next += 2;
  }
  if (next != args.size()) {
    std::cerr << "usage: ipc_serve [--server] [--postfix P] [--stun HOST:PORT]...\n";
    return 2;
  }
  if (marovane::ipc::is_protected_ipc_postfix(postfix)) {
    std::cerr << "refusing the daemon's own channel " << postfix << "\n";
    return 2;
  }
  marovane::platform::install_root_from_environment();
  marovane::brand::load_custom_client_config();
  auto log_handle = vqx::log::init_log(vqx::config::log_dir(), false, "ipc_serve");
  marovane::trusted_devices::bind_trusted_device_services(marovane::ipc::ipc_services());
  marovane::common::bind_common_services(marovane::ipc::ipc_services());
  marovane::vqxs_http::bind_switch_grant_service(marovane::ipc::ipc_services());
  if (!stun_servers.empty()) {
    marovane::common::bind_ipv6_probe_endpoints(
        {.stun_servers = stun_servers,
         .resolver = boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("::1"), 53)});
  }
  marovane::privacy_mode::bind_privacy_mode_services(marovane::ipc::ipc_services());
  marovane::server::input_service::bind_input_services(marovane::ipc::ipc_services());
  // Privacy mode and the key-ups work on the main queue, which this process's main thread
  // cannot serve: it blocks in the runtime.
  (void)marovane::platform::main_queue();
  const std::string socket = vqx::config::ipc_path(postfix);
  auto served = marovane::service::run_ipc_server_blocking(postfix, [&socket] {
    std::cout << "listening " << socket << std::endl;
  });
  std::cerr << "cannot serve " << socket << ": " << served.error().message() << "\n";
  return 1;
}
