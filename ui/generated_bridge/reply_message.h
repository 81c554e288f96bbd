#pragma once

#include <variant>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/port_value.h"

namespace marovane::bridge {

// A reply message of the asynchronous and stream forms, by its action.
struct ReplyData {  // [0, payload]
  PortValue payload;
};
struct ReplyFailure {  // [1, code, message, details]
  BridgeError error;
};
struct ReplyEnd {};  // [2]

using Reply = std::variant<ReplyData, ReplyFailure, ReplyEnd>;

// Reads a reply message. Throws UnsupportedMessageError ("Unsupported message, action=N raw=...")
// for any other action and WireTypeError for a message that is not a list of the right shape.
Reply parseReply(const PortValue& message);

}  // namespace marovane::bridge
