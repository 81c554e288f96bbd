#pragma once

#include <span>
#include <string_view>

#include "generated_bridge/bridge_task.h"

namespace marovane::bridge {

enum class OperationForm { Async, Sync, Stream };

// One argument of an operation as the core's export takes it. A fixed argument is not taken by
// the MarovaneImpl method, which always sends fixedValue (written as in the operations table).
struct OperationArgument {
  std::string_view name;
  std::string_view kind;
  bool fixed = false;
  std::string_view fixedValue;
};

// One row of the operations table: the operation's description, form, argument kinds and result
// kind (for a stream, the kind of one item).
struct OperationInfo {
  BridgeTaskMeta meta;
  std::string_view method;
  OperationForm form;
  std::span<const OperationArgument> arguments;
  std::string_view result;
};

}  // namespace marovane::bridge
