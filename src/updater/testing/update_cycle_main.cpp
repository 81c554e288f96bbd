// update_cycle [source flags] [--allow-auto-update] [--script-waits PASS CONFIRM] --once: one cycle
// of the daemon's update scheduler under MAROVANE_ROOT, on the real clock, with its log lines on
// standard error; then "next-wait SECONDS". --allow-auto-update turns updating on for this
// process only (the configuration is not written), so daemons started from the root stay off
// the network; --script-waits gives the root update script's wait loops and plist-writer polls
// shorter pauses.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "orlena_brand/custom_client.h"
#include "platform/console_users/console_users.h"
#include "platform/root_dir.h"
#include "platform/silent_install/silent_install.h"
#include "process/system_command_runner.h"
#include "updater/scheduler/update_scheduler.h"
#include "updater/session_query/session_query.h"
#include "updater/testing/source_flags.h"

namespace {

using namespace marovane;

int usage() {
  std::fprintf(stderr, "usage: update_cycle %s [--allow-auto-update] [--script-waits PASS CONFIRM] --once\n",
               updater::testing::kSourceFlagsUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::install_root_from_environment();
  brand::load_custom_client_config();
  auto flags = updater::testing::parse_source_flags(std::vector<std::string>(argv + 1, argv + argc));
  if (!flags) {
    std::fprintf(stderr, "%s\n", flags.error().c_str());
    return usage();
  }
  bool once = false;
  bool allow = false;
  std::string pass_sleep = "1";
  std::string confirm_sleep = "2";
  const auto& rest = flags->rest;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--once") {
      once = true;
    } else if (rest[i] == "--allow-auto-update") {
      allow = true;
    } else if (rest[i] == "--script-waits" && i + 2 < rest.size()) {
      pass_sleep = rest[++i];
      confirm_sleep = rest[++i];
    } else {
      return usage();
    }
  }
  if (!once) return usage();
  updater::SchedulerEnvironment environment = updater::system_scheduler_environment(flags->source);
  if (allow) environment.auto_update_option = [] { return std::string("Y"); };
  environment.install = [pass_sleep, confirm_sleep](const std::string& image, const std::string& version) {
    auto install = platform::system_install_environment(
        [] { return updater::check_no_active_connections(); },
        [] { return platform::gui_session_uids(vqx::process::system_command_runner()); });
    install.pass_sleep = pass_sleep;
    install.confirm_sleep = confirm_sleep;
    return platform::install_root_update(image, version, install);
  };
  const auto wait = updater::run_update_cycle(environment);
  std::cout << "next-wait " << wait.count() << std::endl;
  return 0;
}
