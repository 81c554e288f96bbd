#pragma once

namespace vqx::webrtc {

// Names the calling thread, as tools that list threads show it (at most 15 bytes).
void name_current_thread(const char* name);

}  // namespace vqx::webrtc
