#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "libmarovane/standin_operation_args.h"

namespace marovane::standin {

// The stream a stream operation opens: the session's when the operation takes a session id,
// else the global event stream of its app type.
struct StreamTarget {
  enum class Kind { Session, Global } kind;
  std::string key;  // the session id, or the app type
};

template <bridge::OperationId Id>
StreamTarget streamTarget(const nlohmann::ordered_json& journalArgs) {
  const OperationArgs<Id> args = decodeArgs<Id>(journalArgs);
  if constexpr (requires { args.sessionId; }) {
    return {StreamTarget::Kind::Session, args.sessionId};
  } else {
    return {StreamTarget::Kind::Global, args.appType};
  }
}

}  // namespace marovane::standin
