#include "standin/core_state.h"

namespace marovane::standin {

CoreState& CoreState::instance() {
  static auto* state = new CoreState;  // outlives the worker thread at exit
  return *state;
}

void CoreState::record(const char* operation, nlohmann::ordered_json args) {
  std::lock_guard lock(mutex_);
  journal_.push_back({{"op", operation}, {"args", std::move(args)}});
}

std::string CoreState::journalJson() {
  std::lock_guard lock(mutex_);
  // Texts from the UI are not checked for valid UTF-8; show bad bytes rather than fail.
  return journal_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void CoreState::addFailure(const std::string& operation, InjectedFailure failure) {
  std::lock_guard lock(mutex_);
  failures_[operation].push_back(std::move(failure));
}

std::optional<InjectedFailure> CoreState::takeFailure(const char* operation) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(std::string_view(operation));
  if (it == failures_.end() || it->second.empty()) return std::nullopt;
  InjectedFailure failure = std::move(it->second.front());
  it->second.pop_front();
  return failure;
}

void CoreState::setBehaviour(const std::string& operation, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviours_[operation] = std::move(behaviour);
}

Behaviour CoreState::behaviour(const char* operation) {
  std::lock_guard lock(mutex_);
  auto it = behaviours_.find(std::string_view(operation));
  return it == behaviours_.end() ? Behaviour() : it->second;
}

void CoreState::addGlobalStream(std::int64_t port, std::string appType) {
  std::lock_guard lock(mutex_);
  globalStreams_.emplace_back(port, std::move(appType));
}

void CoreState::addSessionStream(std::int64_t port, std::string sessionId) {
  std::lock_guard lock(mutex_);
  sessionStreams_.emplace_back(port, std::move(sessionId));
}

std::vector<std::int64_t> CoreState::globalStreams(const char* appType) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> ports;
  for (const auto& [port, type] : globalStreams_) {
    if (appType == nullptr || type == appType) ports.push_back(port);
  }
  return ports;
}

std::vector<std::int64_t> CoreState::sessionStreams(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> ports;
  for (const auto& [port, id] : sessionStreams_) {
    if (id == sessionId) ports.push_back(port);
  }
  return ports;
}

void CoreState::reset() {
  std::lock_guard lock(mutex_);
  journal_ = nlohmann::ordered_json::array();
  failures_.clear();
  globalStreams_.clear();
  sessionStreams_.clear();
}

void setBehaviour(const std::string& operation, Behaviour behaviour) {
  CoreState::instance().setBehaviour(operation, std::move(behaviour));
}

}  // namespace marovane::standin
