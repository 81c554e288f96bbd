#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generated_bridge/port_value.h"

namespace marovane::bridge {

// Codes that the UI side gives a failed synchronous call.
inline constexpr const char* kExecuteSync = "EXECUTE_SYNC";
inline constexpr const char* kExecuteSyncAbort = "EXECUTE_SYNC_ABORT";
// The message of every failed call on an offline bridge (a window that has no core library);
// a synchronous call fails with code "EXECUTE_SYNC".
inline constexpr const char* kNoCoreLibrary = "no core library";

// The error of a failed bridge call: the core's code, message and details for asynchronous and
// stream calls; "EXECUTE_SYNC" or "EXECUTE_SYNC_ABORT" for synchronous ones.
class BridgeError : public std::exception {
 public:
  BridgeError(std::string code, std::string message, std::optional<PortValue> details = std::nullopt);

  // "EXECUTE_SYNC_ABORT" for whatever was thrown while a synchronous call was made or decoded:
  // the thrown error's text as message and the stack at the point where it was caught as details.
  static BridgeError syncAbort(const std::exception_ptr& thrown);

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::optional<PortValue>& details() const { return details_; }
  // The text form: code, message and details.
  const char* what() const noexcept override { return text_.c_str(); }

  // The snake-case name of the operation whose call failed, for log lines; "" when unknown.
  // Not part of the text form.
  const std::string& operation() const { return operation_; }
  BridgeError& setOperation(std::string_view operation) {
    operation_ = operation;
    return *this;
  }

 private:
  std::string code_;
  std::string message_;
  std::optional<PortValue> details_;
  std::string text_;
  std::string operation_;
};

// A value of another type than the decoder or accessor expects.
class WireTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A core message record that the UI refuses to convert.
class PortMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An export that the running process does not have.
class MissingExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reply whose action is not 0, 1 or 2.
class UnsupportedMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The end message [2] where a single result was awaited.
class StreamEndedError : public std::runtime_error {
 public:
  StreamEndedError() : std::runtime_error("the core ended the reply port without an answer") {}
};

// The text of any thrown error, as the bridge reports it.
std::string errorText(const std::exception_ptr& error);

}  // namespace marovane::bridge
