#include "libmarovane_entry.h"

#include "generated_bridge/abi/marovane_abi.h"
#include "installer/update_downloads.h"
#include "log/log.h"
#include "standin/core_state.h"

extern "C" void marovane_core_main(void) {
  // In the journal like every call the app makes, so a test sees how often the core was started.
  marovane::standin::CoreState::instance().record("marovane_core_main", nlohmann::ordered_json::object());
  vqx::log::get("libmarovane")->info("core started");
  marovane::standin::UpdateDownloads::removeLeftovers();
}

extern "C" bool handle_applicationShouldOpenUntitledFile(void) { return true; }
