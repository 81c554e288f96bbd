#pragma once

#include <cstdint>
#include <deque>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_operation_ids.h"
#include "standin/behaviours.h"

namespace marovane::standin {

struct InjectedFailure {
  std::string code;
  std::string message;
};

// The stand-in's state shared by the exports (any thread) and its worker: the call journal,
// injected failures, open streams and behaviours. Every member function takes the one lock.
class CoreState {
 public:
  static CoreState& instance();

  void record(const char* operation, nlohmann::ordered_json args);
  std::string journalJson();

  void addFailure(bridge::OperationId operation, InjectedFailure failure);
  std::optional<InjectedFailure> takeFailure(bridge::OperationId operation);

  void setBehaviour(bridge::OperationId operation, Behaviour behaviour);
  Behaviour behaviour(bridge::OperationId operation);
  void setStreamBehaviour(bridge::OperationId operation, StreamBehaviour behaviour);
  StreamBehaviour streamBehaviour(bridge::OperationId operation);

  void addGlobalStream(std::int64_t port, std::string appType);
  void addSessionStream(std::int64_t port, std::string sessionId);
  std::vector<std::int64_t> globalStreams(const char* appType);
  std::vector<std::int64_t> sessionStreams(const std::string& sessionId);
  // Forgets a session stream whose port the UI closed, or that the session's close ended.
  void removeSessionStream(std::int64_t port);

  // Forgets the journal, the failures and the streams; behaviours stay.
  void reset();

 private:
  CoreState() = default;

  std::mutex mutex_;
  nlohmann::ordered_json journal_ = nlohmann::ordered_json::array();
  std::map<bridge::OperationId, std::deque<InjectedFailure>> failures_;
  std::array<Behaviour, bridge::kOperationCount> behaviours_;
  std::array<StreamBehaviour, bridge::kOperationCount> streamBehaviours_;
  std::vector<std::pair<std::int64_t, std::string>> globalStreams_;
  std::vector<std::pair<std::int64_t, std::string>> sessionStreams_;
};

}  // namespace marovane::standin
