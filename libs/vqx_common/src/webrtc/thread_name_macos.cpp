#include <pthread.h>

#include "webrtc/thread_name.h"

namespace vqx::webrtc {

void name_current_thread(const char* name) { pthread_setname_np(name); }

}  // namespace vqx::webrtc
