#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "generated_bridge/bridge_errors.h"
#include "testing/task_outcome.h"

namespace marovane::bridge::testing {

using marovane::testing::Outcome;
using marovane::testing::settle;

// Runs everything queued for the UI thread so far.
void deliverQueued();

// The BridgeError inside an error, or nullopt when it is another error.
std::optional<BridgeError> bridgeErrorOf(const std::exception_ptr& error);

}  // namespace marovane::bridge::testing
