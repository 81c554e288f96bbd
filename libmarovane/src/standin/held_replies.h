#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace marovane::standin {

// Replies of asynchronous operations that a test holds back: while an operation is held, the
// posts of its replies wait here, in call order, until the test lets them go.
class HeldReplies {
 public:
  static HeldReplies& instance();

  void hold(const std::string& operation);
  // Ends the hold and hands the waiting posts to the post worker, oldest first.
  void release(const std::string& operation);
  // Ends every hold, handing every waiting post on.
  void releaseAll();
  // Keeps the post when its operation is held; false (and nothing kept) otherwise.
  bool keep(const std::string& operation, std::function<void()> post);

 private:
  std::mutex mutex_;  // guards held_
  std::map<std::string, std::vector<std::function<void()>>> held_;
};

}  // namespace marovane::standin
