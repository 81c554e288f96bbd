#include "stream/io_error.h"

#include <cerrno>

namespace vqx::stream {
namespace {

IoErrorKind kind_of(std::error_code code) {
  if (code.category() != std::generic_category() && code.category() != std::system_category()) {
    return IoErrorKind::Other;
  }
  switch (code.value()) {
    case ECONNREFUSED: return IoErrorKind::ConnectionRefused;
    case ECONNRESET: return IoErrorKind::ConnectionReset;
    case ECONNABORTED: return IoErrorKind::ConnectionAborted;
    case ENOTCONN: return IoErrorKind::NotConnected;
    case EPIPE: return IoErrorKind::BrokenPipe;
    case EADDRINUSE: return IoErrorKind::AddrInUse;
    case EADDRNOTAVAIL: return IoErrorKind::AddrNotAvailable;
    case EACCES:
    case EPERM: return IoErrorKind::PermissionDenied;
    case ETIMEDOUT: return IoErrorKind::TimedOut;
    case EAGAIN: return IoErrorKind::WouldBlock;
    case EINTR: return IoErrorKind::Interrupted;
    case EINVAL: return IoErrorKind::InvalidInput;
    default: return IoErrorKind::Other;
  }
}

}  // namespace

IoError IoError::from_code(std::error_code code) {
  IoError error(kind_of(code), code.message());
  error.code_ = code;
  return error;
}

}  // namespace vqx::stream
