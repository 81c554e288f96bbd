#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// What an operation does in the stand-in: given the call's arguments (as the journal shows them)
// it gives the answer as JSON of the operation's result kind (a text, a bool, a number, null, a
// list; a cursor shape as [hotx, hoty, width, height, [bytes...]]). Operations without one
// answer the default of their result kind. Behaviours of synchronous operations run inside the
// export and must not block; those of asynchronous operations run on the worker thread.
using Behaviour = std::function<nlohmann::ordered_json(const nlohmann::ordered_json& args)>;

// Thrown by a behaviour to fail the call with the core's code and message.
class OperationFailure : public std::runtime_error {
 public:
  OperationFailure(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

void setBehaviour(const std::string& operation, Behaviour behaviour);

}  // namespace marovane::standin
