#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vqx::stream {

// What went wrong, as far as a caller needs to tell failures apart. The message is what the
// user or the log sees; the kind is what code branches on.
enum class IoErrorKind {
  Other,
  InvalidInput,
  InvalidData,
  WriteZero,
  UnexpectedEof,
  ConnectionRefused,
  ConnectionReset,
  ConnectionAborted,
  NotConnected,
  BrokenPipe,
  AddrInUse,
  AddrNotAvailable,
  PermissionDenied,
  TimedOut,
  WouldBlock,
  Interrupted,
  // An operation abandoned because the caller's deadline passed first ("deadline has elapsed").
  DeadlineElapsed,
};

class IoError {
 public:
  IoError(IoErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  // An operating-system or library error, keeping its code for callers that need it.
  static IoError from_code(std::error_code code);
  static IoError deadline_elapsed() { return {IoErrorKind::DeadlineElapsed, "deadline has elapsed"}; }

  IoErrorKind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  std::error_code code() const { return code_; }

  bool operator==(const IoError& other) const = default;

 private:
  IoErrorKind kind_;
  std::string message_;
  std::error_code code_;
};

}  // namespace vqx::stream
