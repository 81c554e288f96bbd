#include "libmarovane_behaviour_controls.h"

#include <nlohmann/json.hpp>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/incoming_connections.h"
#include "behaviours/option_file.h"
#include "behaviours/security_settings.h"
#include "behaviours/test_home_guard.h"
#include "behaviours/test_configuration.h"
#include "config/local/local_config.h"
#include "config/temporary_password/temporary_password.h"
#include "installer/update_downloads.h"
#include "shell_behaviours/account_auth.h"
#include "standin/post_worker.h"
#include "vqx_common/testing/reset_hooks.h"
#include "sessions/port_forwards.h"
#include "sessions/terminal_shells.h"

using namespace marovane::standin;

extern "C" void mvtest_restart_core(void) {
  TerminalShells::instance().clear();
  PortForwards::instance().clear();
  PostWorker::instance().waitIdle();
  // A change of ID writes the configuration from a thread of its own: it ends before the
  // configuration's state is reset under it.
  forgetSecuritySettings();
  vqx::config::reset_process_state_for_tests();
  vqx::config::reset_local_config_for_tests();
  vqx::config::reset_temporary_password_for_tests();
  OptionFile::instance().forget();
  CoreRuntime::instance().forget();
  AccountAuth::instance().forget();
  forgetTestConfiguration();
  forgetHomeState();
  forgetIncomingConnections();
  UpdateDownloads::instance().forget();
  guardTestHome();
}

extern "C" int32_t mvtest_core_event(const char* event_json) {
  try {
    const auto event = nlohmann::ordered_json::parse(event_json ? event_json : "");
    if (!event.is_object()) return -1;
    return sendGlobalEvent(event);
  } catch (...) {
    return -1;
  }
}

extern "C" void mvtest_set_behaviours(int32_t on) {
  PostWorker::instance().waitIdle();
  removeDefinedBehaviours();
  if (on != 0) defineAllBehaviours();
}
