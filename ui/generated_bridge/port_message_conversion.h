#pragma once

#include "generated_bridge/port_value.h"

struct PortMessage;

namespace marovane::bridge {

// Converts a core message record into a PortValue, copying texts, lists and typed lists; a typed
// list over the core's memory (kind 8) is adopted and released when the value is dropped.
// Refuses unknown kinds ("Can't read invalid data type N"), unknown element kinds ("Can't read
// invalid typed data type N") and misaligned elements with PortMessageError.
PortValue convertPortMessage(const PortMessage* message);

}  // namespace marovane::bridge
