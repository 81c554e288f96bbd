#include <pthread.h>

#include "webrtc/thread_name.h"

namespace vqx::webrtc {

void name_current_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace vqx::webrtc
