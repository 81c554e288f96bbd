#pragma once

#include <string_view>

namespace vqx::url {

// Why a text is no URL. Each kind has a fixed description, which error messages carry.
enum class UrlErrorKind {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
};

std::string_view describe(UrlErrorKind kind);
// The kind's name, for debug forms.
std::string_view kind_name(UrlErrorKind kind);

}  // namespace vqx::url
