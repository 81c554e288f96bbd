#include "url/url_error.h"

namespace vqx::url {

std::string_view describe(UrlErrorKind kind) {
  switch (kind) {
    case UrlErrorKind::EmptyHost: return "empty host";
    case UrlErrorKind::IdnaError: return "invalid international domain name";
    case UrlErrorKind::InvalidPort: return "invalid port number";
    case UrlErrorKind::InvalidIpv4Address: return "invalid IPv4 address";
    case UrlErrorKind::InvalidIpv6Address: return "invalid IPv6 address";
    case UrlErrorKind::InvalidDomainCharacter: return "invalid domain character";
    case UrlErrorKind::RelativeUrlWithoutBase: return "relative URL without a base";
  }
  return "invalid URL";
}

std::string_view kind_name(UrlErrorKind kind) {
  switch (kind) {
    case UrlErrorKind::EmptyHost: return "EmptyHost";
    case UrlErrorKind::IdnaError: return "IdnaError";
    case UrlErrorKind::InvalidPort: return "InvalidPort";
    case UrlErrorKind::InvalidIpv4Address: return "InvalidIpv4Address";
    case UrlErrorKind::InvalidIpv6Address: return "InvalidIpv6Address";
    case UrlErrorKind::InvalidDomainCharacter: return "InvalidDomainCharacter";
    case UrlErrorKind::RelativeUrlWithoutBase: return "RelativeUrlWithoutBase";
  }
  return "Unknown";
}

}  // namespace vqx::url
