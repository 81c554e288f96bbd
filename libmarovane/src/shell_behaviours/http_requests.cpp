#include "shell_behaviours/http_requests.h"

#include <thread>

#include "log/log.h"

namespace marovane::standin {

namespace {
const char* const kPending = " ";
}

HttpRequests& HttpRequests::instance() {
  // Never destroyed: request threads may still report after exit has begun.
  static auto* requests = new HttpRequests;
  return *requests;
}

HttpRequests::HttpRequests(Transfer transfer) : transfer_(std::move(transfer)) {}

void HttpRequests::start(HttpTransferRequest request) {
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    generation = nextGeneration_++;
    entries_[request.url] = Entry{generation, false, std::nullopt};
  }
  std::thread([this, request = std::move(request), generation] {
    std::optional<std::string> reply;
    try {
      reply = transfer_(request).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& error) {
      // The URL may carry tokens in its query; log the method and the failure only.
      vqx::log::get("libmarovane")->warn("HTTP {} request failed: {}", request.method, error.what());
    }
    finish(request.url, generation, std::move(reply));
  }).detach();
}

void HttpRequests::finish(const std::string& url, std::uint64_t generation, std::optional<std::string> reply) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(url);
  if (it == entries_.end() || it->second.generation != generation) return;
  it->second.finished = true;
  it->second.reply = std::move(reply);
}

nlohmann::ordered_json HttpRequests::poll(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(url);
  if (it == entries_.end()) return nullptr;
  if (!it->second.finished) return kPending;
  std::optional<std::string> reply = std::move(it->second.reply);
  entries_.erase(it);
  if (!reply) return nullptr;
  return *reply;
}

}  // namespace marovane::standin
