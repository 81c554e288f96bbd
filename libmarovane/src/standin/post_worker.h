#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "generated_bridge/abi/marovane_abi.h"

namespace marovane::standin {

// The stand-in's own thread for everything it posts to the UI: replies and stream items are
// posted from here, one job after another, never from inside an export.
class PostWorker {
 public:
  static PostWorker& instance();
  ~PostWorker();

  void submit(std::function<void()> job);
  // Returns once every job submitted before the call has run.
  void waitIdle();

 private:
  PostWorker();
  void run();

  std::mutex mutex_;  // guards jobs_, busy_ and stopping_
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Stores the UI's post function (store_post_cobject) and posts through it. The message is the
// stand-in's and is freed after the post: the UI copies what it keeps. False when the UI refused
// it (its port is closed) or no post function is stored.
bool postMessage(std::int64_t port, PortMessage* message);

}  // namespace marovane::standin
