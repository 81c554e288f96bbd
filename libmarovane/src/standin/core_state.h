#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

  void addFailure(const std::string& operation, InjectedFailure failure);
  std::optional<InjectedFailure> takeFailure(const char* operation);

  void setBehaviour(const std::string& operation, Behaviour behaviour);
  Behaviour behaviour(const char* operation);

  void addGlobalStream(std::int64_t port, std::string appType);
  void addSessionStream(std::int64_t port, std::string sessionId);
  std::vector<std::int64_t> globalStreams(const char* appType);
  std::vector<std::int64_t> sessionStreams(const std::string& sessionId);

  // Forgets the journal, the failures and the streams; behaviours stay.
  void reset();

 private:
  CoreState() = default;

  std::mutex mutex_;
  nlohmann::ordered_json journal_ = nlohmann::ordered_json::array();
  std::map<std::string, std::deque<InjectedFailure>, std::less<>> failures_;
  std::map<std::string, Behaviour, std::less<>> behaviours_;
  std::vector<std::pair<std::int64_t, std::string>> globalStreams_;
  std::vector<std::pair<std::int64_t, std::string>> sessionStreams_;
};

}  // namespace marovane::standin
