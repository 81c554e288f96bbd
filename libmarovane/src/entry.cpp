#include "libmarovane_entry.h"

#include "generated_bridge/abi/marovane_abi.h"
#include "log/log.h"

extern "C" void marovane_core_main(void) {
  vqx::log::get("libmarovane")->info("core started");
}

extern "C" bool handle_applicationShouldOpenUntitledFile(void) { return true; }

// The stand-in draws no frames.
extern "C" const uint8_t* session_get_rgba(const char*, int32_t) { return nullptr; }
