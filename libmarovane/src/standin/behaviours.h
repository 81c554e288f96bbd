#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_operation_ids.h"
#include "libmarovane/standin_operation_args.h"

namespace marovane::standin {

// What an operation does in the stand-in: given the call's arguments (as the journal shows them)
// it gives the answer as JSON of the operation's result kind (a text, a bool, a number, null, a
// list; a cursor shape as [hotx, hoty, width, height, [bytes...]]). Operations without one
// answer the default of their result kind. Behaviours of synchronous operations run inside the
// export and must not block; those of asynchronous operations run on the worker thread.
using Behaviour = std::function<nlohmann::ordered_json(const nlohmann::ordered_json& args)>;

// What a stream operation does once its stream is open: given the stream's reply port and the
// call's arguments. Runs inside the export, so it must not block; it schedules its items.
using StreamBehaviour = std::function<void(std::int64_t port, const nlohmann::ordered_json& args)>;

// Thrown by a behaviour to fail the call with the core's code and message.
class OperationFailure : public std::runtime_error {
 public:
  OperationFailure(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// A behaviour written against the operation's generated argument record
// (OperationArgs<Id>): reading an argument the operation does not have fails to compile. One
// that needs no argument may take none.
template <bridge::OperationId Id, typename Body>
Behaviour typedBehaviour(Body body) {
  return [body = std::move(body)](const nlohmann::ordered_json& args) -> nlohmann::ordered_json {
    if constexpr (std::is_invocable_v<const Body&>) {
      return body();
    } else {
      return body(decodeArgs<Id>(args));
    }
  };
}

template <bridge::OperationId Id, typename Body>
StreamBehaviour typedStreamBehaviour(Body body) {
  return [body = std::move(body)](std::int64_t port, const nlohmann::ordered_json& args) {
    body(port, decodeArgs<Id>(args));
  };
}

void setBehaviour(bridge::OperationId operation, Behaviour behaviour);
void setStreamBehaviour(bridge::OperationId operation, StreamBehaviour behaviour);

}  // namespace marovane::standin
