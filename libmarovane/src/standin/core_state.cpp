#include "standin/core_state.h"

#include <algorithm>

#include "standin/journal_file.h"

namespace marovane::standin {

CoreState& CoreState::instance() {
  static auto* state = new CoreState;  // outlives the worker thread at exit
  return *state;
}

void CoreState::record(const char* operation, nlohmann::ordered_json args) {
  appendToJournalFile(operation, args);
  std::lock_guard lock(mutex_);
  journal_.push_back({{"op", operation}, {"args", std::move(args)}});
}

std::string CoreState::journalJson() {
  std::lock_guard lock(mutex_);
  // Texts from the UI are not checked for valid UTF-8; show bad bytes rather than fail.
  return journal_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void CoreState::addFailure(bridge::OperationId operation, InjectedFailure failure) {
  std::lock_guard lock(mutex_);
  failures_[operation].push_back(std::move(failure));
}

std::optional<InjectedFailure> CoreState::takeFailure(bridge::OperationId operation) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(operation);
  if (it == failures_.end() || it->second.empty()) return std::nullopt;
  InjectedFailure failure = std::move(it->second.front());
  it->second.pop_front();
  return failure;
}

void CoreState::setBehaviour(bridge::OperationId operation, Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviours_[static_cast<std::size_t>(operation)] = std::move(behaviour);
}

Behaviour CoreState::behaviour(bridge::OperationId operation) {
  std::lock_guard lock(mutex_);
  return behaviours_[static_cast<std::size_t>(operation)];
}

void CoreState::setStreamBehaviour(bridge::OperationId operation, StreamBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  streamBehaviours_[static_cast<std::size_t>(operation)] = std::move(behaviour);
}

StreamBehaviour CoreState::streamBehaviour(bridge::OperationId operation) {
  std::lock_guard lock(mutex_);
  return streamBehaviours_[static_cast<std::size_t>(operation)];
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

void CoreState::removeSessionStream(std::int64_t port) {
  std::lock_guard lock(mutex_);
  std::erase_if(sessionStreams_, [port](const auto& stream) { return stream.first == port; });
}

void CoreState::reset() {
  std::lock_guard lock(mutex_);
  journal_ = nlohmann::ordered_json::array();
  failures_.clear();
  globalStreams_.clear();
  sessionStreams_.clear();
}

void setBehaviour(bridge::OperationId operation, Behaviour behaviour) {
  CoreState::instance().setBehaviour(operation, std::move(behaviour));
}

void setStreamBehaviour(bridge::OperationId operation, StreamBehaviour behaviour) {
  CoreState::instance().setStreamBehaviour(operation, std::move(behaviour));
}

}  // namespace marovane::standin
