#include "generated_bridge/abi/marovane_abi.h"
#include "sessions/session_streams.h"

// The UI reads the frame in place; it stays unchanged until session_next_rgba releases it.
extern "C" const uint8_t* session_get_rgba(const char* session_id, int32_t display) {
  if (session_id == nullptr) return nullptr;
  try {
    return marovane::standin::SessionStreams::instance().frame(session_id, display, nullptr);
  } catch (...) {
    return nullptr;
  }
}
