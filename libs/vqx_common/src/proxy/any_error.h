#pragma once

#include <string>
#include <utility>
#include <variant>

#include "proxy/proxy_error.h"
#include "proxy/socks5_error.h"
#include "stream/io_error.h"

namespace vqx::proxy {

// The daemon's general error value of a connection: an I/O error (the time-out among them, as
// "deadline has elapsed"), a ProxyError, a SOCKS5 error or a plain message. Its message is the
// carried error's; a caller recovers the carried error by its type.
class AnyError {
 public:
  using Carried = std::variant<stream::IoError, ProxyError, Socks5Error, std::string>;

  AnyError(stream::IoError error) : carried_(std::move(error)) {}  // NOLINT: implicit
  AnyError(ProxyError error) : carried_(std::move(error)) {}       // NOLINT
  AnyError(Socks5Error error) : carried_(std::move(error)) {}      // NOLINT
  static AnyError message_only(std::string text) { return AnyError(Carried(std::move(text))); }

  std::string message() const;
  bool is_deadline_elapsed() const;

  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&carried_);
  }
  const Carried& carried() const { return carried_; }

 private:
  explicit AnyError(Carried carried) : carried_(std::move(carried)) {}
  Carried carried_;
};

}  // namespace vqx::proxy
