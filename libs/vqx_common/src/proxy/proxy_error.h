#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "proxy/http_parse_error.h"
#include "stream/io_error.h"
#include "url/url_error.h"

namespace vqx::proxy {

// An error of the system TLS library, with its own description.
struct SystemTlsError {
  std::string message;
  bool operator==(const SystemTlsError&) const = default;
};

// The failures of the proxy layer: reading the setting, TLS to an HTTPS proxy and the CONNECT
// exchange. Each kind has a fixed English text, which is the error's message.
class ProxyError {
 public:
  struct Io { stream::IoError error; };
  struct TargetParse { std::string text; };
  struct HttpParse { HttpParseError error; };
  struct MaximumResponseHeaderLengthExceeded { std::size_t length; };
  struct EndOfFile {};
  struct UrlBadScheme { std::string text; };
  struct UrlParseScheme { url::UrlErrorKind error; };
  struct NoHttpCode {};
  struct HttpCode200 { std::uint16_t code; };
  struct AddressResolutionFailed { std::string text; };
  struct SystemTls { SystemTlsError error; };
  using Kind = std::variant<Io, TargetParse, HttpParse, MaximumResponseHeaderLengthExceeded, EndOfFile, UrlBadScheme,
                            UrlParseScheme, NoHttpCode, HttpCode200, AddressResolutionFailed, SystemTls>;

  template <class K>
    requires std::is_constructible_v<Kind, K&&>
  ProxyError(K&& kind) : kind_(std::forward<K>(kind)) {}  // NOLINT: implicit, like its kinds
  // The wrapped errors convert without further arguments.
  ProxyError(stream::IoError error) : kind_(Io{std::move(error)}) {}  // NOLINT
  ProxyError(HttpParseError error) : kind_(HttpParse{error}) {}  // NOLINT
  ProxyError(url::UrlErrorKind error) : kind_(UrlParseScheme{error}) {}  // NOLINT
  ProxyError(SystemTlsError error) : kind_(SystemTls{std::move(error)}) {}  // NOLINT

  const Kind& kind() const { return kind_; }
  template <class K>
  const K* get_if() const {
    return std::get_if<K>(&kind_);
  }

  // The display text, e.g. "The HTTP code is not equal 200: 407".
  std::string message() const;
  // The kind's name and payload, e.g. HttpCode200(407), EndOfFile.
  std::string debug() const;
  // The wrapped error's message for the kinds that wrap one.
  std::optional<std::string> cause() const;

 private:
  Kind kind_;
};

// The debug form of an I/O error: its kind and message.
std::string debug_form(const stream::IoError& error);

}  // namespace vqx::proxy
