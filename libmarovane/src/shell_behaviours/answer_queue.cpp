#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "shell_behaviours/shell_test_controls.h"
#include "standin/behaviours.h"
#include "standin/control_operation.h"
#include "standin/core_state.h"

namespace marovane::standin {

namespace {

// Scripted answers per operation. While an operation has answers queued, its behaviour is a
// wrapper that hands them out; the behaviour it had before comes back when the queue runs dry.
class AnswerQueues {
 public:
  static AnswerQueues& instance() {
    static auto* queues = new AnswerQueues;  // outlives the worker thread at exit
    return *queues;
  }

  void queue(bridge::OperationId operation, nlohmann::ordered_json answer) {
    std::lock_guard lock(mutex_);
    auto [it, fresh] = scripted_.try_emplace(operation);
    it->second.answers.push_back(std::move(answer));
    if (!fresh) return;
    it->second.previous = CoreState::instance().behaviour(operation);
    CoreState::instance().setBehaviour(
        operation, [this, operation](const nlohmann::ordered_json& args) { return next(operation, args); });
  }

  void clear() {
    std::lock_guard lock(mutex_);
    for (auto& [operation, script] : scripted_) CoreState::instance().setBehaviour(operation, script.previous);
    scripted_.clear();
  }

 private:
  struct Script {
    std::deque<nlohmann::ordered_json> answers;
    Behaviour previous;
  };

  nlohmann::ordered_json next(bridge::OperationId operation, const nlohmann::ordered_json& args) {
    Behaviour previous;
    {
      std::lock_guard lock(mutex_);
      auto it = scripted_.find(operation);
      if (it != scripted_.end() && !it->second.answers.empty()) {
        nlohmann::ordered_json answer = std::move(it->second.answers.front());
        it->second.answers.pop_front();
        if (it->second.answers.empty()) {
          CoreState::instance().setBehaviour(operation, it->second.previous);
          scripted_.erase(it);
        }
        return answer;
      }
      if (it != scripted_.end()) previous = it->second.previous;
    }
    if (previous) return previous(args);
    throw OperationFailure("STANDIN_ERROR", "no scripted answer left for " + std::string(bridge::operationName(operation)));
  }

  std::mutex mutex_;  // guards scripted_; taken before the core state's lock, never after
  std::map<bridge::OperationId, Script> scripted_;
};

}  // namespace

}  // namespace marovane::standin

extern "C" void mvtest_queue_answer(const char* operation, const char* answer_json) {
  const auto id = marovane::standin::controlOperation("mvtest_queue_answer", operation);
  try {
    marovane::standin::AnswerQueues::instance().queue(id, nlohmann::ordered_json::parse(answer_json));
  } catch (...) {
  }
}

extern "C" void mvtest_clear_answers(void) {
  try {
    marovane::standin::AnswerQueues::instance().clear();
  } catch (...) {
  }
}
