#include "proxy/proxy_error.h"

#include <fmt/format.h>

#include "tls/tls_names.h"

namespace vqx::proxy {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string_view io_kind_name(stream::IoErrorKind kind) {
  using K = stream::IoErrorKind;
  switch (kind) {
    case K::Other: return "Other";
    case K::InvalidInput: return "InvalidInput";
    case K::InvalidData: return "InvalidData";
    case K::WriteZero: return "WriteZero";
    case K::UnexpectedEof: return "UnexpectedEof";
    case K::ConnectionRefused: return "ConnectionRefused";
    case K::ConnectionReset: return "ConnectionReset";
    case K::ConnectionAborted: return "ConnectionAborted";
    case K::NotConnected: return "NotConnected";
    case K::BrokenPipe: return "BrokenPipe";
    case K::AddrInUse: return "AddrInUse";
    case K::AddrNotAvailable: return "AddrNotAvailable";
    case K::PermissionDenied: return "PermissionDenied";
    case K::TimedOut: return "TimedOut";
    case K::WouldBlock: return "WouldBlock";
    case K::Interrupted: return "Interrupted";
    case K::DeadlineElapsed: return "DeadlineElapsed";
  }
  return "Other";
}

}  // namespace

std::string_view describe(HttpParseError error) {
  switch (error) {
    case HttpParseError::HeaderName: return "invalid header name";
    case HttpParseError::HeaderValue: return "invalid header value";
    case HttpParseError::NewLine: return "invalid new line";
    case HttpParseError::Status: return "invalid response status";
    case HttpParseError::Token: return "invalid token";
    case HttpParseError::TooManyHeaders: return "too many headers";
    case HttpParseError::Version: return "invalid HTTP version";
  }
  return "invalid response";
}

std::string_view kind_name(HttpParseError error) {
  switch (error) {
    case HttpParseError::HeaderName: return "HeaderName";
    case HttpParseError::HeaderValue: return "HeaderValue";
    case HttpParseError::NewLine: return "NewLine";
    case HttpParseError::Status: return "Status";
    case HttpParseError::Token: return "Token";
    case HttpParseError::TooManyHeaders: return "TooManyHeaders";
    case HttpParseError::Version: return "Version";
  }
  return "Unknown";
}

std::string debug_form(const stream::IoError& error) {
  return fmt::format("{{ kind: {}, message: \"{}\" }}", io_kind_name(error.kind()), error.message());
}

std::string ProxyError::message() const {
  return std::visit(
      Overloaded{
          [](const Io& k) { return "IO Error: " + k.error.message(); },
          [](const TargetParse& k) { return "Target parse error: " + k.text; },
          [](const HttpParse& k) { return "HTTP parse error: " + std::string(describe(k.error)); },
          [](const MaximumResponseHeaderLengthExceeded& k) {
            return "The maximum response header length is exceeded: " + std::to_string(k.length);
          },
          [](const EndOfFile&) { return std::string("The end of file is reached"); },
          [](const UrlBadScheme& k) { return "The url is error: " + k.text; },
          [](const UrlParseScheme& k) { return "The url parse error: " + std::string(url::describe(k.error)); },
          [](const NoHttpCode&) { return std::string("No HTTP code was found in the response"); },
          [](const HttpCode200& k) { return "The HTTP code is not equal 200: " + std::to_string(k.code); },
          [](const AddressResolutionFailed& k) { return "The proxy address resolution failed: " + k.text; },
          [](const SystemTls& k) {
            return fmt::format("The {} error: {}", tls::kSystemTlsName, k.error.message);
          },
      },
      kind_);
}

std::string ProxyError::debug() const {
  return std::visit(
      Overloaded{
          [](const Io& k) { return "IoError(" + debug_form(k.error) + ")"; },
          [](const TargetParse& k) { return fmt::format("TargetParseError(\"{}\")", k.text); },
          [](const HttpParse& k) { return fmt::format("HttpParseError({})", kind_name(k.error)); },
          [](const MaximumResponseHeaderLengthExceeded& k) {
            return fmt::format("MaximumResponseHeaderLengthExceeded({})", k.length);
          },
          [](const EndOfFile&) { return std::string("EndOfFile"); },
          [](const UrlBadScheme& k) { return fmt::format("UrlBadScheme(\"{}\")", k.text); },
          [](const UrlParseScheme& k) { return fmt::format("UrlParseScheme({})", url::kind_name(k.error)); },
          [](const NoHttpCode&) { return std::string("NoHttpCode"); },
          [](const HttpCode200& k) { return fmt::format("HttpCode200({})", k.code); },
          [](const AddressResolutionFailed& k) { return fmt::format("AddressResolutionFailed(\"{}\")", k.text); },
          [](const SystemTls& k) { return fmt::format("SystemTlsError(\"{}\")", k.error.message); },
      },
      kind_);
}

std::optional<std::string> ProxyError::cause() const {
  return std::visit(Overloaded{
                        [](const Io& k) -> std::optional<std::string> { return k.error.message(); },
                        [](const HttpParse& k) -> std::optional<std::string> { return std::string(describe(k.error)); },
                        [](const UrlParseScheme& k) -> std::optional<std::string> {
                          return std::string(url::describe(k.error));
                        },
                        [](const SystemTls& k) -> std::optional<std::string> { return k.error.message; },
                        [](const auto&) -> std::optional<std::string> { return std::nullopt; },
                    },
                    kind_);
}

}  // namespace vqx::proxy
