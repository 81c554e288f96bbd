#include "generated_bridge/bridge_errors.h"

#include <boost/stacktrace.hpp>

#include "base/guarded_call.h"

namespace marovane::bridge {

namespace {

std::string textForm(const std::string& code, const std::string& message, const std::optional<PortValue>& details) {
  std::string text = "BridgeError(code: " + code + ", message: " + message;
  text += ", details: " + (details ? details->toText() : std::string("null")) + ")";
  return text;
}

}  // namespace

BridgeError::BridgeError(std::string code, std::string message, std::optional<PortValue> details)
    : code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      text_(textForm(code_, message_, details_)) {}

BridgeError BridgeError::syncAbort(const std::exception_ptr& thrown) {
  // C++ errors carry no stack of their own; the stack of the catching call is the closest
  // record of where the failing call was made.
  return BridgeError(kExecuteSyncAbort, errorText(thrown),
                     PortValue(boost::stacktrace::to_string(boost::stacktrace::stacktrace())));
}

std::string errorText(const std::exception_ptr& error) { return ui::exceptionText(error); }

}  // namespace marovane::bridge
