#include "standin/held_replies.h"

#include "standin/post_worker.h"

namespace marovane::standin {

HeldReplies& HeldReplies::instance() {
  static auto* replies = new HeldReplies;  // outlives the worker thread at exit
  return *replies;
}

void HeldReplies::hold(const std::string& operation) {
  std::lock_guard lock(mutex_);
  held_.try_emplace(operation);
}

void HeldReplies::release(const std::string& operation) {
  std::vector<std::function<void()>> posts;
  {
    std::lock_guard lock(mutex_);
    auto it = held_.find(operation);
    if (it == held_.end()) return;
    posts = std::move(it->second);
    held_.erase(it);
  }
  for (auto& post : posts) PostWorker::instance().submit(std::move(post));
}

void HeldReplies::releaseAll() {
  std::map<std::string, std::vector<std::function<void()>>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(held_);
  }
  for (auto& [operation, posts] : all) {
    for (auto& post : posts) PostWorker::instance().submit(std::move(post));
  }
}

bool HeldReplies::keep(const std::string& operation, std::function<void()> post) {
  std::lock_guard lock(mutex_);
  auto it = held_.find(operation);
  if (it == held_.end()) return false;
  it->second.push_back(std::move(post));
  return true;
}

}  // namespace marovane::standin
