#include "libmarovane_entry.h"

#include "generated_bridge/abi/marovane_abi.h"
#include "installer/update_downloads.h"
#include "log/log.h"

extern "C" void marovane_core_main(void) {
  vqx::log::get("libmarovane")->info("core started");
  marovane::standin::UpdateDownloads::removeLeftovers();
}

extern "C" bool handle_applicationShouldOpenUntitledFile(void) { return true; }
