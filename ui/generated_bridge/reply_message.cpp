#include "generated_bridge/reply_message.h"

#include <string>

namespace marovane::bridge {

namespace {

void requireLength(const PortList& items, std::size_t length, const PortValue& message) {
  if (items.size() < length) {
    throw WireTypeError("reply message too short: " + message.toText());
  }
}

}  // namespace

Reply parseReply(const PortValue& message) {
  const PortList& items = message.asList();
  if (items.empty()) throw WireTypeError("empty reply message");
  std::int64_t action = items[0].asInt();
  switch (action) {
    case 0:
      requireLength(items, 2, message);
      return ReplyData{items[1]};
    case 1: {
      requireLength(items, 4, message);
      return ReplyFailure{BridgeError(items[1].asText(), items[2].asText(), items[3])};
    }
    case 2:
      return ReplyEnd{};
    default:
      throw UnsupportedMessageError("Unsupported message, action=" + std::to_string(action) +
                                    " raw=" + message.toText());
  }
}

}  // namespace marovane::bridge
