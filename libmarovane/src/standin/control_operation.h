#pragma once

#include "generated_bridge/marovane_operation_ids.h"

namespace marovane::standin {

// The operation that a test control names. A name the operations table lacks is a mistake in
// the test, which would otherwise wait for an answer or failure that never comes: the process
// stops with the control and the name on standard error.
bridge::OperationId controlOperation(const char* control, const char* name);

}  // namespace marovane::standin
