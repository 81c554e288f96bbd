#pragma once

#include "generated_bridge/port_value.h"

struct PortMessage;

namespace marovane::bridge {

// Converts a core message record into a PortValue, copying texts, lists and typed lists; a typed
// list over the core's memory (kind 8) is adopted and released once, when the last value holding
// it is dropped, also when the record appears more than once in the message. Refuses unknown
// kinds ("Can't read invalid data type N"), unknown element kinds ("Can't read invalid typed data
// type N"), misaligned elements and a list that holds itself with PortMessageError; every buffer
// of the core's memory that the refused message reaches is released before the error leaves.
PortValue convertPortMessage(const PortMessage* message);

}  // namespace marovane::bridge
