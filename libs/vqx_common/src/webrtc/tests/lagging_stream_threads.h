#pragma once

#include <chrono>

namespace vqx::webrtc::testing {

// While one lives, the thread of each stream of every SCTP decoder in the process starts `lag`
// late, so that what the peer sends first on the stream waits in the stream's queue, as on a
// machine too busy to run that thread at once.
class LaggingStreamThreads {
 public:
  explicit LaggingStreamThreads(std::chrono::milliseconds lag);
  ~LaggingStreamThreads();
  LaggingStreamThreads(const LaggingStreamThreads&) = delete;
  LaggingStreamThreads& operator=(const LaggingStreamThreads&) = delete;
};

}  // namespace vqx::webrtc::testing
